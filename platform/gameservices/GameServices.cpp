/*
 * Acts as an account service by means of a queue of closures. Public calls check what they can at
 * once and pass the rest to `answer`; `frameEnd` runs the closures in the order they were made, a
 * frame later, and hands them the store. A closure that reads `signedIn_` or `userName_` therefore
 * sees the state at answering time, not at request time. The ways to sign in meet in `signedIn`,
 * which takes the name from the store, so the account has to be written before that call.
 * Interactive requests wait in `waitingForScreen_` until the screen reports back.
 */
#include "platform/gameservices/GameServices.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/gameservices/AccountAvatar.hpp"

namespace platform::gameservices {
namespace {

constexpr double kCompleted = 100.0;
// These keys share `kStoreSpace` with the progress keys, which cannot match them because they
// contain a control character. Renaming one loses what is stored under it.
constexpr std::string_view kNameKey = "AccountName";
constexpr std::string_view kAvatarKey = "AccountAvatar";
constexpr std::string_view kSignedInKey = "SignedIn";

// The store keeps text, so the avatar's bytes are kept as hexadecimal.
std::string toHex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0xF]);
    }
    return text;
}

// Reverses `toHex`: "3f" gives 3 * 16 + 15 = 63. An odd length or a foreign character, capitals
// included, gives no bytes at all rather than part of a picture; `signedIn` then finds no usable
// PNG and draws one.
std::vector<std::uint8_t> fromHex(std::string_view text) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    if (text.size() % 2 != 0) {
        return bytes;
    }
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

/// Code points in valid UTF-8, or -1 when it is not.
int characterCount(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // The top bits of the lead byte give the sequence's length, and 0 marks a byte that cannot
        // start one. For 0xC3 0xA9, 0xC3 >> 5 is 6, so two bytes; 0xA9 >> 6 is 2, a continuation,
        // and the count rises by one.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // Comparing the length with the end first keeps the loop below from reading past a
        // sequence that is cut short.
        if (length == 0 || i + length > text.size()) {
            return -1;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<std::uint8_t>(text[i + k]) >> 6) != 0x2) {
                return -1;
            }
        }
        i += length;
        ++count;
    }
    return count;
}

void refuse(std::string_view reason) {
    engine::Log::warning("Game services: achievement report failed: " + std::string(reason) + ".");
}

std::string named(std::string_view achievementId) {
    return "\"" + std::string(achievementId) + "\"";
}

}  // namespace

GameServices::GameServices(GameServicesSettings settings) : settings_(std::move(settings)) {}

void GameServices::reportProgress(std::string_view achievementId, double progress,
                                  ReportDone done) {
    // The identifier is copied because the caller's view may be gone when the closure runs. The
    // progress is credited to whoever is signed in at that time.
    answer([this, id = std::string(achievementId), progress,
            done = std::move(done)](engine::StoreSpace* account) {
        const bool success = recordProgress(account, id, progress);
        if (done) {
            done(success);
        }
    });
}

// A request made during frame 5 moves to `dueThisFrame_` at the end of 5 and is answered at the
// end of 6. One made by that answer moves at the end of 7 and is answered at the end of 8.
void GameServices::frameEnd(engine::Engine& engine) {
    auto* storeModule = engine.findModule<engine::StoreModule>();
    // Null in a run without a store module, so a closure that uses the store has to check for it.
    engine::StoreSpace* account = storeModule ? &storeModule->store().space(kStoreSpace) : nullptr;
    // An answer may make a new request; it joins the queue of the next frame, not this walk.
    auto due = std::exchange(dueThisFrame_, std::move(madeThisFrame_));
    // A moved-from vector has no specified content, so it is emptied explicitly. Doing this after
    // the walk would drop the requests that the answers make.
    madeThisFrame_.clear();
    for (auto& answer : due) {
        answer(account);
    }
}

std::string GameServices::checkName(std::string_view name) {
    // The limit counts code points, not bytes: sixteen two-byte letters pass, although they take
    // 32 bytes.
    const int characters = characterCount(name);
    if (characters < 0) {
        return "the name is not valid text";
    }
    if (characters < 1 || characters > kMaxNameCharacters) {
        return "a name has 1 to " + std::to_string(kMaxNameCharacters) + " characters";
    }
    // Looking at single bytes is enough, since the bytes of a longer sequence are 0x80 or above.
    // `progressKey` depends on this rule, because its separator is such a control character.
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return "a name has no control characters";
    }
    return {};
}

void GameServices::authenticate(bool silent, SignInDone done) {
    if (signedIn_) {
        answer([done = std::move(done)](engine::StoreSpace*) {
            if (done) {
                done(true);
            }
        });
        return;
    }
    if (silent) {
        answer([this, done = std::move(done)](engine::StoreSpace* account) {
            // The stored name is checked again, so a missing or damaged one counts as no account.
            const bool stored = account != nullptr && account->getInt(kSignedInKey) == 1 &&
                                checkName(account->getString(kNameKey)).empty();
            // Of two silent requests in one frame, the first signs in and the second skips this
            // step and still reports success. Without the check it would drop the picture and load
            // it again.
            if (stored && !signedIn_) {
                adoptUnownedProgress(*account);
                signedIn(*account);
            }
            if (done) {
                done(signedIn_);
            }
        });
        return;
    }
    if (!signInScreen_) {
        engine::Log::warning("Game services: no sign-in screen to ask the player on.");
        answer([done = std::move(done)](engine::StoreSpace*) {
            if (done) {
                done(false);
            }
        });
        return;
    }
    // The first waiting request opens the screen and later ones share its outcome. The request is
    // listed before the screen is shown, so a screen that answers within that very call still
    // finds it.
    const bool showing = !waitingForScreen_.empty();
    waitingForScreen_.push_back(std::move(done));
    if (!showing) {
        signInScreen_();
    }
}

void GameServices::setSignInScreen(std::function<void()> show) {
    signInScreen_ = std::move(show);
    // With no screen left, nothing would answer the waiting requests. Replacing the screen with
    // another function leaves them waiting and does not show the new one.
    if (!signInScreen_ && !waitingForScreen_.empty()) {
        answerWaiting(false);
    }
}

std::string GameServices::completeSignIn(std::string_view name, std::vector<std::uint8_t> avatar) {
    // A refusal leaves the waiting requests in place, so the player can correct the entry and try
    // again.
    if (auto problem = checkName(name); !problem.empty()) {
        return problem;
    }
    // The decoded picture is only a test, and the bytes are stored as they came. The limits are
    // the ones `signedIn` reads with, so what passes here can be read back.
    const engine::PngCodec codec(
        {kMaxAvatarBytes, AccountAvatar::kMaxSide, AccountAvatar::kMaxSide});
    if (const auto decoded = codec.decode(avatar, "avatar"); !decoded.ok()) {
        return "the picture is not usable: " + decoded.error;
    }
    answer(
        [this, name = std::string(name), avatar = std::move(avatar)](engine::StoreSpace* account) {
            if (account == nullptr) {
                engine::Log::warning("Game services: no store to keep the account in.");
                return;
            }
            // Has to come before the new name is written: it reads the stored name to find the
            // owner of the old progress, which would otherwise go to the account now signing in.
            adoptUnownedProgress(*account);
            account->setString(kNameKey, name);
            account->setString(kAvatarKey, toHex(avatar));
            account->setInt(kSignedInKey, 1);
            signedIn(*account);
        });
    // Queued behind the closure above and answered in the same frame, so the sign-in has happened
    // when the callbacks are told. Without a store that closure returns early, and they get the
    // flag as it stands.
    answerWaiting(true);
    return {};
}

void GameServices::cancelSignIn() {
    answerWaiting(false);
}

void GameServices::answerWaiting(bool success) {
    // Emptied now and not when answered, so that a new interactive request made in between opens
    // the screen again.
    auto waiting = std::exchange(waitingForScreen_, {});
    answer([this, success, waiting = std::move(waiting)](engine::StoreSpace*) {
        for (const auto& done : waiting) {
            if (done) {
                done(success && signedIn_);
            }
        }
    });
}

void GameServices::signOut() {
    // The members change at once, the stored flag when the closure runs. A picture still on its
    // way is dropped by the check in `signedIn`. Name, picture and progress stay in the store.
    signedIn_ = false;
    userName_.clear();
    userImage_.reset();
    answer([](engine::StoreSpace* account) {
        if (account != nullptr) {
            account->setInt(kSignedInKey, 0);
        }
    });
}

bool GameServices::signInAs(std::string_view name) {
    if (const auto problem = checkName(name); !problem.empty()) {
        engine::Log::error("Game services: cannot sign in as \"" + std::string(name) +
                           "\": " + problem + ".");
        return false;
    }
    auto avatar = AccountAvatar::generated(name);
    answer(
        [this, name = std::string(name), png = std::move(avatar.png)](engine::StoreSpace* account) {
            if (account == nullptr) {
                return;
            }
            adoptUnownedProgress(*account);
            // The same account keeps the picture it chose; a new name starts with a drawn one.
            if (account->getString(kNameKey) != name || account->getString(kAvatarKey).empty()) {
                account->setString(kAvatarKey, toHex(png));
            }
            // Written after the adoption and the comparison above, as both need the previous name.
            account->setString(kNameKey, name);
            account->setInt(kSignedInKey, 1);
            signedIn(*account);
        });
    return true;
}

void GameServices::signedIn(engine::StoreSpace& account) {
    signedIn_ = true;
    userName_ = account.getString(kNameKey);
    // Cleared so that the previous account's picture is not shown beside the new name while the
    // new one is on its way.
    userImage_.reset();
    // The picture comes after the name, as a real account's download would.
    answer([this, name = userName_](engine::StoreSpace* store) {
        // The player may have signed out or changed accounts since this was queued; the picture
        // would then belong to somebody else.
        if (!signedIn_ || userName_ != name || store == nullptr) {
            return;
        }
        const engine::PngCodec codec(
            {kMaxAvatarBytes, AccountAvatar::kMaxSide, AccountAvatar::kMaxSide});
        auto decoded = codec.decode(fromHex(store->getString(kAvatarKey)), "avatar");
        if (!decoded.ok()) {
            // A damaged stored picture is replaced by one drawn from the name.
            engine::Log::warning("Game services: the account's picture is unusable; drawing one.");
            // Replaces the picture in memory only. The stored text stays as it is, so a later
            // sign-in comes through here again until a new picture is written.
            decoded = codec.decode(AccountAvatar::generated(name).png, "avatar");
        }
        userImage_ = decoded.texture;
    });
}

void GameServices::loadAchievements(AchievementsLoaded done) {
    answer([this, done = std::move(done)](engine::StoreSpace*) {
        if (done) {
            // The list passed is a temporary that ends with the call, so a callback that needs the
            // identifiers later has to copy them.
            done(signedIn_ ? settings_.achievements : std::vector<std::string>{});
        }
    });
}

bool GameServices::recordProgress(engine::StoreSpace* account, const std::string& achievementId,
                                  double progress) const {
    if (settings_.failReports) {
        refuse("the account is set to fail reports");
        return false;
    }
    if (achievementId.empty()) {
        refuse("no achievement identifier");
        return false;
    }
    if (!knows(achievementId)) {
        refuse("the account has no achievement " + named(achievementId));
        return false;
    }
    // Comes before the clamp, which cannot bring a NaN into range and would turn an infinite value
    // into a completed achievement.
    if (!std::isfinite(progress)) {
        refuse("the progress of " + named(achievementId) + " is not a number");
        return false;
    }
    if (account == nullptr) {
        refuse("no store to keep " + named(achievementId) + " in");
        return false;
    }
    // Progress belongs to an account, so with nobody signed in there is nowhere to keep it.
    if (!signedIn_) {
        refuse("nobody is signed in to earn " + named(achievementId));
        return false;
    }
    // 130 counts as 100 and -5 as 0. With 60 already kept, a report of 40 writes 60 again and
    // still succeeds.
    const double clamped = std::clamp(progress, 0.0, kCompleted);
    const std::string key = progressKey(userName_, achievementId);
    const float kept = std::max(account->getFloat(key), static_cast<float>(clamped));
    account->setFloat(key, kept);
    return true;
}

std::string GameServices::progressKey(std::string_view account, std::string_view achievementId) {
    std::string key(account);
    key += '\x1f';
    key += achievementId;
    return key;
}

void GameServices::adoptUnownedProgress(engine::StoreSpace& account) const {
    const std::string owner = account.getString(kNameKey);
    // Without a valid stored name there is no owner, so the bare keys stay for a later sign-in
    // that finds one.
    if (!checkName(owner).empty()) {
        return;
    }
    for (const std::string& id : settings_.achievements) {
        if (!account.hasKey(id)) {
            continue;
        }
        const std::string key = progressKey(owner, id);
        // The higher value wins: 40 under the bare key and 25 under the account's leave 40. The
        // bare key is deleted afterwards, so the next account to sign in does not receive the same
        // progress.
        account.setFloat(key, std::max(account.getFloat(key), account.getFloat(id)));
        account.deleteKey(id);
    }
}

bool GameServices::knows(std::string_view achievementId) const {
    return std::find(settings_.achievements.begin(), settings_.achievements.end(), achievementId) !=
           settings_.achievements.end();
}

}  // namespace platform::gameservices
