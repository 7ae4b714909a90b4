// The options as a player meets them: set through the panel's controls in the real game, kept
// across a restart, and driving the car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameRun.hpp"

namespace {

namespace fs = std::filesystem;

using e2e::GameRun;

// The trailing slash lets a test append either a tab ("AudioTab") or a control inside a page
// ("Audio/MasterVolume/Less").
constexpr const char* kOptions = "Canvas/Options/Settings/";

class SettingsRunTest : public ::testing::Test {
protected:
    // The folder takes the name of the running test, so tests with different names work on
    // different profiles.
    void SetUp() override {
        folder =
            e2e::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // GoogleTest runs this after a fatal assertion too, so a failed test leaves no profile behind.
    void TearDown() override { fs::remove_all(folder); }

    /// Plays by hand on this test's profile, in English whatever the machine's locale.
    GameRun play(const std::string& script, const std::string& options = "--seed 2") {
        // Runs of one test share the folder, so a later run starts from the preferences an earlier
        // one stored. The language line comes before the script, which can therefore still switch
        // to another language afterwards.
        return e2e::playScriptByHand(folder, "pref set Language string en\n" + script,
                                     options + " --dump-ui");
    }

    fs::path folder;
};

/// One option as the panel sets it: the control pressed, the key and value it stores, and what
/// the row shows afterwards.
struct OptionCase {
    // Serves twice: with "Tab" appended it names the tab to click, and with a slash it is the path
    // to the page's controls.
    const char* page;
    const char* control;  // below the page
    const char* key;
    // Written as the script's "expect pref" takes it, so a switch is 1 or 0 and not the ON or OFF
    // of the row.
    const char* stored;
    const char* shown;  // the path below the page that shows it, and its text
    const char* shownText;
};

// All rows are played in order in one run, each with a single click from the value the fresh
// profile starts with, so a changed default or step size breaks its row. The keys must stay
// distinct: a second row for the same key would overwrite the value that the check after the
// restart still expects.
const std::vector<OptionCase> kOptionCases = {
    {"Audio", "MasterVolume/Less", "MasterVolume", "0.9", "MasterVolume/Value", "90%"},
    {"Audio", "MusicVolume/More", "MusicVolume", "0.9", "MusicVolume/Value", "90%"},
    {"Audio", "EffectsVolume/Less", "EffectsVolume", "0.9", "EffectsVolume/Value", "90%"},
    {"Controls", "ControllerType/More", "ControllerType", "1", "ControllerType/Value", "TILT"},
    {"Controls", "SteerSensitivity/More", "SteerSensitivity", "1.1", "SteerSensitivity/Value",
     "1.1"},
    {"Controls", "GamepadDeadZone/More", "GamepadDeadZone", "0.2", "GamepadDeadZone/Value", "20%"},
    {"Controls", "AutoAccelerate/Toggle", "AutoAccelerate", "1", "AutoAccelerate/Toggle", "ON"},
    // B, X and Y belong to the horn, the handbrake and the high beams: nitrous skips to LB.
    {"Controls", "PadNitrous/More", "PadBinding.Nitrous", "leftshoulder", "PadNitrous/Value", "LB"},
    {"Graphics", "GraphicsQuality/Less", "GraphicsQuality", "1", "GraphicsQuality/Value", "MEDIUM"},
    {"Graphics", "Bloom/Toggle", "Bloom", "0", "Bloom/Toggle", "OFF"},
    {"Graphics", "HQLights/Toggle", "HQLights", "0", "HQLights/Toggle", "OFF"},
    {"Graphics", "LensFlare/Toggle", "LensFlare", "0", "LensFlare/Toggle", "OFF"},
    {"Graphics", "Display/More", "Fullscreen", "1", "Display/Value", "FULLSCREEN"},
    {"Graphics", "Resolution/More", "Resolution", "1600x900", "Resolution/Value", "1600x900"},
    {"Graphics", "VSync/Toggle", "VSync", "0", "VSync/Toggle", "OFF"},
    {"Graphics", "FrameCap/More", "FrameCap", "120", "FrameCap/Value", "120 FPS"},
    {"Game", "PauseOnFocusLoss/Toggle", "PauseOnFocusLoss", "0", "PauseOnFocusLoss/Toggle", "OFF"},
    {"Game", "ColourBlindHud/Toggle", "ColourBlindHud", "1", "ColourBlindHud/Toggle", "ON"},
    {"Game", "ReducedCameraMotion/Toggle", "ReducedCameraMotion", "1", "ReducedCameraMotion/Toggle",
     "ON"},
    {"Game", "TextScale/More", "TextScale", "1.1", "TextScale/Value", "110%"},
};

// The script must start in the menu, scene 1. The two frames after the click let the panel open
// before the next command looks for its controls. Like the other script pieces it ends in a
// newline, so pieces can simply be joined.
std::string openOptions() {
    return "wait 4\n"
           "expect scene 1\n"
           "click Canvas/MainMenu/Options\n"
           "frames 2\n";
}

// Needs the options panel open already, as openOptions() leaves it. For "Audio" it gives "click
// Canvas/Options/Settings/AudioTab" and two frames to change the page.
std::string openPage(const std::string& page) {
    return "click " + std::string(kOptions) + page + "Tab\nframes 2\n";
}

// One loop builds two scripts: the first changes the options, the second only looks at them. They
// run as two separate games on one profile, so the second can show the new values only if they
// were stored and read back.
TEST_F(SettingsRunTest, EveryOptionSetThroughThePanelIsStoredAndShownAgainAfterARestart) {
    std::string setting = openOptions();
    std::string checking = openOptions();
    for (const OptionCase& c : kOptionCases) {
        const std::string page = std::string(kOptions) + c.page + "/";
        // The first row becomes: open the Audio tab, click
        // Canvas/Options/Settings/Audio/MasterVolume/Less, wait two frames, then expect pref
        // MasterVolume 0.9.
        setting += openPage(c.page) + "click " + page + c.control + "\nframes 2\n" +
                   "expect pref " + c.key + " " + c.stored + "\n";
        // The same row is checked as the text 90% at
        // Canvas/Options/Settings/Audio/MasterVolume/Value, with no click on the control itself.
        checking += openPage(c.page) + "expect text " + page + c.shown + " " + c.shownText + "\n";
    }
    const GameRun first = play(setting + "quit\n");
    ASSERT_EQ(first.status, 0) << first.output;
    const GameRun second = play(checking + "quit\n");
    ASSERT_EQ(second.status, 0) << second.output;
    // The texts alone show what the panel reads; this also requires each key to be present in the
    // preferences after the restart.
    for (const OptionCase& c : kOptionCases) {
        EXPECT_TRUE(second.prefs.contains(c.key)) << c.key;
    }
}

// The bad values are set before the panel opens. The volume and the resolution fall back to 100%
// and 1280x720, but a key list is judged slot by slot: of "warp,g" only the unknown first name is
// dropped, shown as "-", while G stays in the second slot.
TEST_F(SettingsRunTest, ABadStoredOptionReadsAsItsDefaultAndIsShownSo) {
    const GameRun run = play(
        "pref set MasterVolume float 7\n"
        "pref set Resolution string 99999x1\n"
        "pref set KeyBinding.Gas string warp,g\n" +
        openOptions() + "expect text " + kOptions + "Audio/MasterVolume/Value 100%\n" +
        openPage("Graphics") + "expect text " + kOptions + "Graphics/Resolution/Value 1280x720\n" +
        openPage("Keys") + "expect text " + kOptions + "Keys/Gas/Key1 -\nexpect text " + kOptions +
        "Keys/Gas/Key2 G\n" + "quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // A refused value must also leave a trace in the log, naming the key and what was stored.
    EXPECT_NE(run.output.find("Stored option MasterVolume = 7"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("KeyBinding.Gas = warp"), std::string::npos) << run.output;
}

/// Binds the gas to G through the key list, refusing a key another action holds on the way.
std::string bindGasToG() {
    const std::string keys = std::string(kOptions) + "Keys/";
    // The order matters: the slot shows "..." while it waits, the down key is refused because it
    // is taken, and the slot goes on waiting, so G needs no second click. Only the first slot
    // changes, which turns the default up,w into g,w. The script ends with the Keys page still
    // open.
    return openOptions() + openPage("Keys") + "click " + keys + "Gas/Key1\nframes 1\n" +
           "expect text " + keys + "Gas/Key1 ...\n" +
           "key down tap\nframes 3\n"
           "expect text " +
           keys + "Status THAT KEY IS ALREADY IN USE\n" + "key g tap\nframes 3\n" +
           "expect pref KeyBinding.Gas g,w\n" + "expect text " + keys + "Gas/Key1 G\n";
}

/// The speed the race's display shows at the end of the run.
int shownSpeed(const GameRun& run) {
    const auto it = run.texts.find("Canvas/Gameplay/RevCounter/Speed");
    // -1 means the run's texts hold no speed display. Otherwise stoi takes the leading number and
    // throws if the text does not start with one.
    return it == run.texts.end() ? -1 : std::stoi(it->second);
}

/// A one-way race in which `drive` runs once the countdown is over.
std::string race(const std::string& drive) {
    // Loads the race scene directly instead of going through the menu, with the mode set first so
    // that the scene starts with it. `drive` must end in a newline, because "quit" follows it at
    // once and the texts are those of that last moment.
    return "pref set SelectedModeIndex int 0\n"
           "load 2\n"
           "wait 4.5\n" +
           drive + "quit\n";
}

// The first run only stores the binding, which the two races then find in the shared profile. Each
// key gets its own race, so speed gained with one cannot count for the other.
TEST_F(SettingsRunTest, ARemappedKeyDrivesTheCarAndTheOldKeyNoLongerDoes) {
    const GameRun bound = play(bindGasToG() + "quit\n");
    ASSERT_EQ(bound.status, 0) << bound.output;
    const GameRun newKey = play(race("hold g 4\n"));
    ASSERT_EQ(newKey.status, 0) << newKey.output;
    // Up is the key that G replaced. W would prove nothing here, since it keeps its place in the
    // second slot.
    const GameRun oldKey = play(race("hold up 4\n"));
    ASSERT_EQ(oldKey.status, 0) << oldKey.output;
    EXPECT_GT(shownSpeed(newKey), 60) << newKey.output;
    EXPECT_LT(shownSpeed(oldKey), 30) << "the old gas key still drives";
}

TEST_F(SettingsRunTest, ResetKeysBringsTheDefaultsBack) {
    // bindGasToG() leaves the Keys page open, so the reset button can be clicked straight away.
    // The list must go from g,w back to up,w.
    const GameRun run = play(bindGasToG() + "click " + kOptions +
                             "Keys/ResetKeys\nframes 2\nexpect pref KeyBinding.Gas up,w\n" +
                             "expect text " + kOptions + "Keys/Status KEYS RESET\nquit\n");
    ASSERT_EQ(run.status, 0) << run.output;
}

TEST_F(SettingsRunTest, EscapeWhileAKeyIsAwaitedIsRefusedInsteadOfClosingTheGame) {
    // In the menu and in a race's pause panel alike; the slot still waits and takes the next key.
    const std::string keys = std::string(kOptions) + "Keys/";
    // The G tapped after the refused escape has no click before it, so it can only be bound if the
    // slot was still waiting.
    const std::string escapeThenG = "click " + keys + "Gas/Key1\nframes 1\n" +
                                    "key escape tap\nframes 3\n" + "expect text " + keys +
                                    "Status THAT KEY IS KEPT BY THE GAME\n" +
                                    "key g tap\nframes 3\nexpect pref KeyBinding.Gas g,w\n";
    const GameRun menu = play(openOptions() + openPage("Keys") + escapeThenG + "quit\n");
    ASSERT_EQ(menu.status, 0) << menu.output;
    EXPECT_EQ(menu.prefs.value("KeyBinding.Gas", ""), "g,w") << menu.output;

    // A key the run sets once the escape has been pressed shows the game went on.
    const std::string paused = "Canvas/Gameplay/Options/Settings/";
    // The pause panel holds the same settings under another path, so kOptions does not fit here.
    // The gas is already on G from the menu run, so this run is judged by the marker alone.
    const GameRun race = play(
        "pref set SelectedModeIndex int 0\nload 2\nwait 4.5\n"
        "click Canvas/Gameplay/Pause\nframes 2\n"
        "click Canvas/Gameplay/PauseButtons/OptionsButton\nframes 2\n"
        "click " +
        paused + "KeysTab\nframes 2\nclick " + paused + "Keys/Gas/Key1\nframes 1\n" +
        "key escape tap\nframes 3\npref set StillRacing int 1\nquit\n");
    ASSERT_EQ(race.status, 0) << race.output;
    // The marker is set by a command after the escape, so it stays at the fallback 0 if the game
    // closed before reaching it.
    EXPECT_EQ(race.prefs.value("StillRacing", 0), 1) << race.output;
}

// The on-screen controls in reference pixels: the gas pedal in the bottom-right corner, the
// steering buttons in the bottom-left corner, all above the banner.
constexpr const char* kGas = "1181 533";
// Mirrors the gas pedal at the same height: 99 from the left edge and 1181 from it add up to a
// width of 1280.
constexpr const char* kSteerLeft = "99 533";

// Both races last four seconds after the countdown and differ only in the press, so the speed
// above 60 must come from the pedal.
TEST_F(SettingsRunTest, TheOnScreenGasAcceleratesTheCar) {
    const GameRun pressed =
        play("pref set ControllerType int 0\n" + race("tap " + std::string(kGas) + " 4\n"));
    ASSERT_EQ(pressed.status, 0) << pressed.output;
    const GameRun idle = play("pref set ControllerType int 0\n" + race("wait 4\n"));
    ASSERT_EQ(idle.status, 0) << idle.output;
    EXPECT_GT(shownSpeed(pressed), 60) << pressed.output;
    EXPECT_LT(shownSpeed(idle), 30) << idle.output;
}

/// A two-way race: time on the oncoming half of the road shows only once the car has changed
/// lanes into it from its spawn on the right.
std::string twoWayRace(const std::string& drive) {
    // Read isOneWay by its effect: here 1 goes with the two-way mode, while a free ride, paid as a
    // one-way race, stores 0.
    return "pref set ControllerType int 0\n"
           "pref set SelectedModeIndex int 1\n"
           "pref set isOneWay int 1\n"
           "load 2\n"
           "wait 4.5\n" +
           drive + "quit\n";
}

TEST_F(SettingsRunTest, TheOnScreenSteeringChangesLane) {
    const std::string gas = "tap " + std::string(kGas) + " 3\n";
    // Both scripts take 3 + 0.6 + 3 seconds. The straight run waits while the other steers, so the
    // steering is the only difference. The last stretch of gas gives the car time to spend more
    // than a second in the oncoming half.
    const GameRun steered = play(twoWayRace(gas + "tap " + kSteerLeft + " 0.6\n" + gas));
    ASSERT_EQ(steered.status, 0) << steered.output;
    const GameRun straight = play(twoWayRace(gas + "wait 0.6\n" + gas));
    ASSERT_EQ(straight.status, 0) << straight.output;
    const std::string oncoming = "Canvas/Gameplay/OppositeDirectionPanel/OppositeDirection";
    EXPECT_GT(std::stof(steered.texts.at(oncoming)), 1.0f) << steered.output;
    // Compared as text, so the counter must not have moved even by a tenth. at() throws if the
    // panel is missing, which fails the test instead of passing for zero.
    EXPECT_EQ(straight.texts.at(oncoming), "0.0") << straight.output;
}

// Type 2 hides the pedals and the steering buttons. Type 1, tilt, steers without buttons and so
// hides only those, while gas and nitrous stay on the screen.
TEST_F(SettingsRunTest, TheKeyboardControlTypeHidesTheOnScreenControls) {
    const GameRun run = play("pref set ControllerType int 2\n" +
                             race("expect active \"Vehicle Controls/Gas\" false\n"
                                  "expect active \"Vehicle Controls/Steer Left\" false\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    const GameRun tilt = play("pref set ControllerType int 1\n" +
                              race("expect active \"Vehicle Controls/Gas\" true\n"
                                   "expect active \"Vehicle Controls/Nitrous\" true\n"
                                   "expect active \"Vehicle Controls/Steer Left\" false\n"));
    ASSERT_EQ(tilt.status, 0) << tilt.output;
}

}  // namespace

namespace language_run_test {
namespace {

// Inherits the profile folder and play(), which starts each run in English, so one step of the
// language control leads to German.
class LanguageRunTest : public SettingsRunTest {};

TEST_F(LanguageRunTest, SwitchingTheLanguageChangesTheMenuAndTheHudButNotTheLog) {
    const std::string game = std::string(kOptions) + "Game/";
    // The script goes from the options to the menu and then into a free ride, mode 4 with traffic
    // 0, so that one run sees the switch reach the panel, the menu, the race display and the pause
    // buttons.
    const GameRun run = play(
        openOptions() + openPage("Game") + "click " + game + "Language/More\nframes 2\n" +
        "expect pref Language de\n"
        "expect text " +
        game + "Language/Value DEUTSCH\n" + "expect text " + kOptions + "Title OPTIONEN\n" +
        "expect text " + kOptions + "AudioTab TON\n" + "click Canvas/Options/Back\nframes 2\n" +
        "expect text Canvas/MainMenu/Options OPTIONEN\n" +
        "expect text Canvas/MainMenu/Race RENNEN\n" + "pref set SelectedModeIndex int 4\n" +
        "pref set FreeRideTraffic int 0\n" + "load 2\nwait 5\n" +
        "expect text Canvas/Gameplay/ScorePanel/Caption PUNKTE\n" +
        "expect text Canvas/Gameplay/DistancePanel/Caption STRECKE\n" +
        "click Canvas/Gameplay/Pause\nframes 2\n" +
        "expect text Canvas/Gameplay/PauseButtons/Resume WEITER\n" + "quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The same run has German on screen, yet its log must still say "Free ride" and "NONE".
    EXPECT_NE(run.output.find("Free ride in Coastal Highway with NONE traffic"), std::string::npos)
        << "log lines stay in English\n"
        << run.output;
}

TEST_F(LanguageRunTest, KeyNamesReadInThePlayersLanguageApartFromTheMenusWords) {
    const std::string keys = std::string(kOptions) + "Keys/";
    // Only the shown name is translated: the home key is stored as "home" but reads POS1, so a
    // binding survives a change of language. Letters such as W read the same.
    const GameRun run = play(
        openOptions() + openPage("Game") + "click " + kOptions + "Game/Language/More\nframes 2\n" +
        "expect pref Language de\n" + openPage("Keys") + "expect text " + keys +
        "Gas/Key1 PFEIL OBEN\n" + "expect text " + keys + "Gas/Key2 W\n" + "expect text " + keys +
        "Handbrake/Key1 LEERTASTE\n" + "click " + keys + "Gas/Key1\nframes 1\n" +
        "key home tap\nframes 3\n" + "expect pref KeyBinding.Gas home,w\n" + "expect text " + keys +
        "Gas/Key1 POS1\n" + "quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
}

// Starts the game itself instead of using play(), which would set the language to English and hide
// the choice made from the locale. The profile file does not exist yet, which makes this a first
// start.
TEST_F(LanguageRunTest, TheSystemLocaleChoosesTheLanguageAtTheFirstStart) {
    const fs::path script = folder / "turkish.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game reads it.
    std::ofstream(script) << openOptions() + "expect text " + kOptions + "Title AYARLAR\nquit\n";
    const fs::path out = folder / "turkish-out.txt";
    // The shell applies LC_ALL to this one command only. Errors are sent to the same file as the
    // output, so a failure message shows both.
    const std::string command = "LC_ALL=tr_TR.UTF-8 " + std::string(RUSHLINE_PATH) +
                                " --headless --profile " + (folder / "turkish.db").string() +
                                " --script " + script.string() + " --dump-prefs > " + out.string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string output((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("\"Language\":\"tr\""), std::string::npos) << output;
}

}  // namespace
}  // namespace language_run_test
