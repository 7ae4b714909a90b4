#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "platform/netplay/NetCallbacks.hpp"

namespace engine {
class Text;
}

namespace game {

class KV_PlayerHandler;

/// A duel's outcome on the results panel. When the local run ends its score and distance go to
/// the room as player properties; the line shows both players' figures and, once both have
/// finished, who won (the higher score, then the longer distance). An opponent who left without
/// finishing loses; one who has not finished `kOpponentWait` real seconds after the local run is
/// shown as such, and the winner is named once they finish.
class DuelOutcome : public engine::Behaviour, private platform::netplay::NetCallbacks {
public:
    engine::Ref<engine::Text> result;

    static constexpr double kOpponentWait = 90.0;
    static constexpr const char* kScoreKey = "RaceScore";
    static constexpr const char* kDistanceKey = "RaceDistance";

    /// The outcome line in each state; the names and figures fill the "%s" in order (local name,
    /// points, kilometres, then the opponent's), so the words around them can be translated.
    static constexpr const char* kBothFinished = "%s %s PTS %s KM   VS   %s %s PTS %s KM   %s WINS";
    static constexpr const char* kDraw = "%s %s PTS %s KM   VS   %s %s PTS %s KM   DRAW";
    static constexpr const char* kOpponentLeft = "%s %s PTS %s KM   VS   %s LEFT   %s WINS";
    static constexpr const char* kNotFinished = "%s %s PTS %s KM   VS   %s HAS NOT FINISHED";
    static constexpr const char* kWaiting = "%s %s PTS %s KM   VS   WAITING FOR %s";
    /// Names a player who has not given a name; translated on the label.
    static constexpr const char* kNameless = "OPPONENT";

    /// One player's finished run.
    struct Figures {
        std::int32_t score = 0;
        float distanceKm = 0.0f;
    };
    /// The winner's name, or empty for a draw; the same answer on both devices.
    [[nodiscard]] static std::string winner(const std::string& localName, const Figures& local,
                                            const std::string& otherName, const Figures& other);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void onPlayerPropertiesUpdate(const platform::netplay::Player& player,
                                  const platform::netplay::PropertyTable& changed) override;
    void onPlayerLeftRoom(const platform::netplay::Player& player) override;

    void runEnded(KV_PlayerHandler& run);
    void readOpponent(const platform::netplay::PropertyTable& properties);
    /// The outcome line's pattern and slots, with `nameless` for a player without a name.
    struct Line {
        const char* pattern = nullptr;
        std::vector<std::string> slots;
        bool decided = true;
    };
    [[nodiscard]] Line line(const std::string& nameless) const;
    void show();
    /// `name` in capitals, or `nameless` for a player without a name.
    [[nodiscard]] static std::string shownName(const std::string& name,
                                               const std::string& nameless);
    /// A player's shown name, points and kilometres, as three slots of the line.
    [[nodiscard]] static std::vector<std::string> describe(const std::string& name,
                                                           const Figures& figures);

    bool duel_ = false;
    std::int32_t opponentActor_ = 0;
    std::string localName_;
    std::string opponentName_;
    std::optional<Figures> local_;
    std::optional<Figures> opponent_;
    bool opponentLeft_ = false;
    double localEndedAt_ = 0.0;
    bool announced_ = false;
    int diedSubscription_ = 0;
};

}  // namespace game
