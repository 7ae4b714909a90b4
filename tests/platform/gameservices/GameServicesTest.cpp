#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/gameservices/GameServices.hpp"
#include "support/EngineFixture.hpp"

namespace {

using platform::gameservices::GameServices;
using platform::gameservices::GameServicesSettings;

/// One answer as the caller saw it: its outcome and the frame it arrived in.
struct Answer {
    bool success = false;
    std::int64_t frame = 0;
};

class GameServicesTest : public testing_support::EngineFixture {
protected:
    GameServices& addServices(GameServicesSettings settings = {{"achievement_distance"}, false}) {
        return engine.addModule(std::make_unique<GameServices>(std::move(settings)));
    }
    engine::Store& addStore() {
        return engine
            .addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
            .store();
    }
    GameServices::ReportDone recordInto(std::vector<Answer>& answers) {
        return [this, &answers](bool success) {
            answers.push_back({success, engine.clock().frameCount()});
        };
    }
};

/// Reports once from its first update, as game code does, and notes that frame.
class ReportOnUpdate : public engine::Behaviour {
public:
    ReportOnUpdate(GameServices& services, GameServices::ReportDone done)
        : services_(services), done_(std::move(done)) {}
    void update() override {
        if (!reportedIn) {
            reportedIn = engine().clock().frameCount();
            services_.reportProgress("achievement_distance", 100.0, std::move(done_));
        }
    }
    std::optional<std::int64_t> reportedIn;

private:
    GameServices& services_;
    GameServices::ReportDone done_;
};

TEST_F(GameServicesTest, ReportMadeInAFrameIsAnsweredAtTheEndOfTheNextFrame) {
    addStore();
    auto& services = addServices();
    std::vector<Answer> answers;
    auto& reporter =
        engine.createEntity("reporter").addComponent<ReportOnUpdate>(services, recordInto(answers));
    frames(1);
    ASSERT_TRUE(reporter.reportedIn.has_value());
    EXPECT_TRUE(answers.empty()) << "answered in the frame of the request";
    frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].success);
    EXPECT_EQ(answers[0].frame, *reporter.reportedIn + 1);
    frames(5);
    EXPECT_EQ(answers.size(), 1u) << "a report is answered once";
}

TEST_F(GameServicesTest, ProgressIsKeptInTheServicesOwnNamespaceOnly) {
    auto& store = addStore();
    auto& services = addServices();
    services.reportProgress("achievement_distance", 100.0, nullptr);
    frames(2);
    EXPECT_FLOAT_EQ(store.space(GameServices::kStoreSpace).getFloat("achievement_distance"),
                    100.0f);
    EXPECT_FALSE(store.hasKey("achievement_distance")) << "leaked into the game's keys";
}

TEST_F(GameServicesTest, ProgressIsClampedToCompletionAndNeverGoesDown) {
    struct Case {
        const char* name;
        std::vector<double> reports;
        float kept;
    };
    const Case cases[] = {
        {"rising", {40.0, 60.0}, 60.0f},
        {"falling", {80.0, 30.0}, 80.0f},
        {"above completion", {150.0}, 100.0f},
        {"negative", {-5.0}, 0.0f},
    };
    auto& store = addStore();
    auto& services = addServices();
    auto& account = store.space(GameServices::kStoreSpace);
    for (const auto& c : cases) {
        account.deleteAll();
        for (const double progress : c.reports) {
            services.reportProgress("achievement_distance", progress, nullptr);
        }
        frames(2);
        EXPECT_FLOAT_EQ(account.getFloat("achievement_distance", -1.0f), c.kept) << c.name;
    }
}

TEST_F(GameServicesTest, RefusedReportsFailWithALogLineAndKeepNothing) {
    struct Case {
        const char* name;
        bool failReports;
        std::string id;
        double progress;
        const char* logPart;
    };
    const Case cases[] = {
        {"forced failure", true, "achievement_distance", 100.0, "set to fail reports"},
        {"empty identifier", false, "", 100.0, "no achievement identifier"},
        {"unknown identifier", false, "achievement_unknown", 100.0,
         "no achievement \"achievement_unknown\""},
        {"progress not a number", false, "achievement_distance",
         std::numeric_limits<double>::quiet_NaN(), "is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine run(1);
        log.clear();
        auto& store =
            run.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
                .store();
        auto& services = run.addModule(std::make_unique<GameServices>(
            GameServicesSettings{{"achievement_distance"}, c.failReports}));
        std::vector<bool> answers;
        services.reportProgress(c.id, c.progress,
                                [&](bool success) { answers.push_back(success); });
        run.frame(kFrameTime);
        run.frame(kFrameTime);
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_TRUE(log.containsPart(c.logPart));
        EXPECT_TRUE(store.space(GameServices::kStoreSpace).entries().empty());
    }
}

TEST_F(GameServicesTest, RunWithoutAStoreFailsReports) {
    auto& services = addServices();
    std::vector<Answer> answers;
    services.reportProgress("achievement_distance", 100.0, recordInto(answers));
    frames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    EXPECT_TRUE(log.containsPart("no store"));
}

TEST_F(GameServicesTest, ReportMadeFromAnAnswerWaitsForALaterFrame) {
    addStore();
    auto& services = addServices();
    std::vector<Answer> answers;
    services.reportProgress("achievement_distance", 50.0, [&](bool success) {
        answers.push_back({success, engine.clock().frameCount()});
        services.reportProgress("achievement_distance", 100.0, recordInto(answers));
    });
    frames(4);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_GT(answers[1].frame, answers[0].frame);
}

}  // namespace
