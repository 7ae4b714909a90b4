/*
 * Checks how resource names become files and how the assets folder is chosen. Names are resolved
 * below a root, and those that would leave it are refused. The root can be set directly, taken
 * from the RUSHLINE_ASSETS variable, or searched for upwards from the executable. Root and
 * environment belong to the whole process, so tests that change the variable do so through a guard
 * that puts it back and resets the root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "TempAssets.hpp"
#include "engine/core/Resources.hpp"

namespace {

using engine::Resources;

class ResourcesTest : public testing_support::TempAssets {
protected:
    // Creates missing parents as well and returns the full path, ready to be used as a root or
    // compared with a result.
    std::filesystem::path makeFolder(const std::filesystem::path& relative) const {
        const auto path = folder / relative;
        std::filesystem::create_directories(path);
        return path;
    }
};

TEST_F(ResourcesTest, ResourcePathNamesAJsonFileUnderTheAssetsFolder) {
    write("KV_Assets/KV_Wheels", R"({"wheels": []})");
    EXPECT_EQ(Resources::jsonFile("KV_Assets/KV_Wheels"), folder / "KV_Assets/KV_Wheels.json");
    const auto json = Resources::loadJson("KV_Assets/KV_Wheels");
    ASSERT_TRUE(json.has_value());
    EXPECT_TRUE((*json)["wheels"].is_array());
}

TEST_F(ResourcesTest, PathsLeavingTheAssetsFolderAreRefused) {
    // A file the refused paths would reach if they were followed.
    Resources::setRoot(makeFolder("inner"));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // loop runs.
    std::ofstream(folder / "outside.json") << "{}";
    // The first two paths both lead one level above the root, to the file just written. An
    // absolute path would replace the root when joined to it, and an empty one names no file.
    for (const char* path : {"../outside", "KV_Assets/../../outside", "/etc/passwd", ""}) {
        log.clear();
        EXPECT_FALSE(Resources::loadJson(path).has_value()) << path;
        EXPECT_EQ(log.records().size(), 1u) << path;
        EXPECT_TRUE(log.containsPart("is refused")) << path;
    }
}

TEST_F(ResourcesTest, AssetsFolderIsFoundAboveTheExecutable) {
    struct Case {
        const char* name;
        const char* executableFolder;
        // No value means only that the search must not settle on repo/assets. It may still find
        // something above the temporary folder, so the result is not required to be empty.
        std::optional<const char*> found;
    };
    makeFolder("repo/assets/KV_Assets");
    makeFolder("repo/build/default/apps/rushline");
    makeFolder("repo/build/default/tests/template/assets");
    makeFolder("elsewhere/bin");
    makeFolder("opt/game/bin");
    makeFolder("opt/game/share/rushline/KV_Assets");
    makeFolder("opt/game/assets");
    // A folder merely named assets is not enough: the test's own has no KV_Assets inside and is
    // passed over for repo/assets further up. For the installed game, share/rushline must win over
    // the assets folder next to it.
    const Case cases[] = {
        {"installed game, its data before a folder named assets above it", "opt/game/bin",
         "opt/game/share/rushline"},
        {"game in a build tree", "repo/build/default/apps/rushline", "repo/assets"},
        {"test in a folder named assets", "repo/build/default/tests/template/assets",
         "repo/assets"},
        {"beside the executable", "repo", "repo/assets"},
        {"executable inside the assets folder", "repo/assets/KV_Assets", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = Resources::findAssetsFolder(folder / c.executableFolder);
        if (c.found) {
            EXPECT_EQ(found, folder / *c.found) << c.name;
        } else {
            EXPECT_NE(found, folder / "repo/assets") << c.name;
        }
    }
}

/// Sets or, given nullopt, unsets RUSHLINE_ASSETS for one test and restores what it was.
class AssetsVariable {
public:
    explicit AssetsVariable(const std::optional<std::string>& value) {
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // below. An unset variable leaves `previous_` empty, which the destructor tells apart from
        // one set to an empty text.
        if (const char* old = std::getenv("RUSHLINE_ASSETS")) {
            previous_ = old;
        }
        if (value) {
            ::setenv("RUSHLINE_ASSETS", value->c_str(), 1);
        } else {
            ::unsetenv("RUSHLINE_ASSETS");
        }
        // Comes after the variable is changed, so that the next call to root() chooses the folder
        // from the new value.
        Resources::resetRoot();
    }
    ~AssetsVariable() {
        if (previous_) {
            ::setenv("RUSHLINE_ASSETS", previous_->c_str(), 1);
        } else {
            ::unsetenv("RUSHLINE_ASSETS");
        }
        Resources::resetRoot();
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(ResourcesTest, EnvironmentVariableChoosesTheAssetsFolder) {
    const auto chosen = makeFolder("chosen");
    const AssetsVariable variable(chosen.string());
    EXPECT_EQ(Resources::root(), chosen);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ResourcesTest, EnvironmentVariableNamingNoFolderIsReportedAndPassedOver) {
    const AssetsVariable variable((folder / "missing").string());
    EXPECT_NE(Resources::root(), folder / "missing");
    EXPECT_TRUE(log.containsPart("RUSHLINE_ASSETS names no folder"));
}

TEST_F(ResourcesTest, ThisTestProgramFindsTheRepositoryAssetsFromItsBuildTree) {
    const auto source = std::filesystem::path(RUSHLINE_SHIPPED_ASSETS).parent_path();
    const auto build = std::filesystem::path(RUSHLINE_BUILD_TREE);
    // Paths are compared component by component, so /a/repo is not taken for a parent of /a/repo2.
    // Reaching the end of `source` means that the build tree lies inside the repository, without
    // which an upward search could not find its assets.
    if (std::mismatch(source.begin(), source.end(), build.begin(), build.end()).first !=
        source.end()) {
        GTEST_SKIP() << "the build tree lies outside the repository";
    }
    // Unset for this test, so that a value from the developer's shell cannot decide the result.
    const AssetsVariable variable(std::nullopt);
    EXPECT_EQ(Resources::root(), std::filesystem::path(RUSHLINE_SHIPPED_ASSETS));
}

}  // namespace
