/*
 * Decides and shows who won a two-player race. The end of the local run fixes the local figures
 * and sends them to the room; the opponent's arrive through the property callback. Each frame,
 * update rebuilds the line from whatever is known so far, so the text moves from waiting to a
 * verdict by itself. A verdict is logged once, when line first reports one.
 */
#include "game/online/DuelOutcome.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/race/KV_PlayerHandler.hpp"

namespace game {

namespace net = platform::netplay;

namespace {

// Empty when the property is absent or not a string; shownName later replaces an empty name.
std::string nameOf(const net::Player& player) {
    const auto found = player.customProperties.find("Name");
    const auto* name =
        found == player.customProperties.end() ? nullptr : std::get_if<std::string>(&found->second);
    return name ? *name : std::string();
}

std::string upper(std::string text) {
    // std::toupper needs a value in unsigned char's range, hence the lambda's parameter type.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// Equal scores of 1200 with 3.5 km against 3.2 km go to the longer run; equal in both is a draw.
std::string DuelOutcome::winner(const std::string& localName, const Figures& local,
                                const std::string& otherName, const Figures& other) {
    if (local.score != other.score) {
        return local.score > other.score ? localName : otherName;
    }
    if (local.distanceKm != other.distanceKm) {
        return local.distanceKm > other.distanceKm ? localName : otherName;
    }
    return {};
}

void DuelOutcome::awake() {
    auto* session = NetworkSession::of(engine());
    // Outside a room duel_ stays false, so update shows nothing.
    if (session == nullptr || !session->client().inRoom()) {
        return;
    }
    auto& network = session->client();
    duel_ = true;
    network.addCallbackTarget(this);
    if (const net::Player* local = network.localPlayer()) {
        localName_ = nameOf(*local);
    }
    for (const net::Player& player : network.room()->players) {
        if (!player.isLocal) {
            opponentActor_ = player.actor;
            opponentName_ = nameOf(player);
        }
    }
    diedSubscription_ = KV_PlayerHandler::OnPlayerDied.subscribe(
        *this, [this](KV_PlayerHandler& run) { runEnded(run); });
}

void DuelOutcome::onDestroy() {
    KV_PlayerHandler::OnPlayerDied.unsubscribe(diedSubscription_);
    if (auto* session = NetworkSession::of(engine())) {
        // The client was given a bare pointer to this object, so it must be withdrawn here.
        session->client().removeCallbackTarget(this);
    }
}

void DuelOutcome::update() {
    if (duel_) {
        show();
    }
}

void DuelOutcome::runEnded(KV_PlayerHandler& run) {
    // Only the first end of the local car's run counts; a remote car's is ignored.
    if (local_ || NetView::isRemote(run.entity())) {
        return;
    }
    local_ = Figures{static_cast<std::int32_t>(run.score), run.distance};
    localEndedAt_ = engine().clock().realtimeSinceStartup();
    engine::Log::info(
        "Duel: race ended with " +
        engine::fillSlots("%s %s PTS %s KM", describe(shownName(localName_, kNameless), *local_)));
    // Both values go in one call because readOpponent ignores a table that lacks either.
    if (auto* session = NetworkSession::of(engine()); session && session->client().inRoom()) {
        (void)session->client().setLocalPlayerProperties(
            {{kScoreKey, local_->score}, {kDistanceKey, local_->distanceKm}});
    }
}

void DuelOutcome::onPlayerPropertiesUpdate(const net::Player& player,
                                           const net::PropertyTable& changed) {
    if (player.actor == opponentActor_) {
        readOpponent(changed);
    }
}

void DuelOutcome::onPlayerLeftRoom(const net::Player& player) {
    if (player.actor == opponentActor_) {
        opponentLeft_ = true;
    }
}

void DuelOutcome::readOpponent(const net::PropertyTable& properties) {
    const auto score = properties.find(kScoreKey);
    const auto distance = properties.find(kDistanceKey);
    if (score == properties.end() || distance == properties.end()) {
        return;
    }
    const auto* points = std::get_if<std::int32_t>(&score->second);
    const auto* km = std::get_if<float>(&distance->second);
    // A NaN distance fails the comparison too, and figures accepted earlier stay.
    if (points && km && *points >= 0 && *km >= 0.0f) {
        opponent_ = Figures{*points, *km};
    } else {
        engine::Log::warning("Duel: the opponent's race figures are not figures; ignored");
    }
}

// Needs local_ to be set, which show checks first. Slots must match the pattern's %s count: seven
// with a winner, six for a draw, five if the opponent left, four while waiting.
DuelOutcome::Line DuelOutcome::line(const std::string& nameless) const {
    const std::string local = shownName(localName_, nameless);
    const std::string opponent = shownName(opponentName_, nameless);
    Line shown{nullptr, describe(local, *local_), true};
    // Checked before opponentLeft_, so an opponent who finished and then left is still judged on
    // figures.
    if (opponent_) {
        const auto theirs = describe(opponent, *opponent_);
        shown.slots.insert(shown.slots.end(), theirs.begin(), theirs.end());
        const std::string won = winner(local, *local_, opponent, *opponent_);
        shown.pattern = won.empty() ? kDraw : kBothFinished;
        if (!won.empty()) {
            shown.slots.push_back(won);
        }
    } else if (opponentLeft_ || opponentActor_ == 0) {
        shown.pattern = kOpponentLeft;
        shown.slots.push_back(opponent);
        shown.slots.push_back(local);
    } else {
        // No verdict yet: the opponent may still finish, and both devices must name one winner.
        shown.decided = false;
        // With the local run ended at 100 s, the text changes once the clock passes 190 s; the
        // race stays undecided.
        const bool overdue =
            engine().clock().realtimeSinceStartup() - localEndedAt_ > kOpponentWait;
        shown.pattern = overdue ? kNotFinished : kWaiting;
        shown.slots.push_back(opponent);
    }
    return shown;
}

void DuelOutcome::show() {
    if (!local_) {
        return;
    }
    if (!announced_) {
        // The log uses the untranslated placeholder, the label below the translated one.
        const Line logged = line(kNameless);
        if (logged.decided) {
            announced_ = true;
            engine::Log::info("Duel over: " + engine::fillSlots(logged.pattern, logged.slots));
        }
    }
    if (engine::Text* label = result.get()) {
        const auto* ui = engine().findModule<engine::UiSystem>();
        Line shown = line(ui ? ui->translated(kNameless) : std::string(kNameless));
        label->setText(shown.pattern, std::move(shown.slots));
    }
}

std::string DuelOutcome::shownName(const std::string& name, const std::string& nameless) {
    return name.empty() ? nameless : upper(name);
}

std::vector<std::string> DuelOutcome::describe(const std::string& name, const Figures& figures) {
    char km[32];
    // Rounds for display only: 3.456 and 3.461 both show as 3.46, yet winner compares the full
    // values.
    std::snprintf(km, sizeof km, "%.2f", static_cast<double>(figures.distanceKm));
    return {name, std::to_string(figures.score), km};
}

}  // namespace game
