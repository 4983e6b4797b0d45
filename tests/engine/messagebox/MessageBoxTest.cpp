// The message box front end: every box is recorded and reaches the installed backend, also
// several in a row; headless it is a log line.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/MessageBox.h"

namespace {

// Writes into a vector owned by the test, because the backend itself is handed over on
// installation. The vector must therefore outlive the time the backend is installed.
class CountingBackend : public engine::MessageBoxBackend {
public:
    explicit CountingBackend(std::vector<engine::ShownMessageBox>* shown) : shown_(shown) {}
    void show(const std::string& text, const std::string& title) override { shown_->push_back({text, title}); }

private:
    std::vector<engine::ShownMessageBox>* shown_;
};

// Backend and history are global and outlast a test. The history is cleared on both sides, and the
// backend is put back even when an expectation failed halfway.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { engine::clearShownMessageBoxes(); }
    void TearDown() override {
        engine::setMessageBoxBackend(nullptr);
        engine::clearShownMessageBoxes();
    }
};

TEST_F(MessageBoxTest, HeadlessBoxesAreLoggedAndRecordedEachTime) {
    engine::LogCapture log;
    engine::showMessageBox("You've got 50 coins!", "Congratulations!");
    engine::showMessageBox("You've got 50 coins!", "Congratulations!");
    // Two equal entries: a repeated box is recorded again, not merged with the one before.
    std::vector<engine::ShownMessageBox> expected(2, {"You've got 50 coins!", "Congratulations!"});
    EXPECT_EQ(engine::shownMessageBoxes(), expected);
    // One line per box, so text and title share a line.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("You've got 50 coins!"));
    EXPECT_TRUE(log.contains("Congratulations!"));
}

TEST_F(MessageBoxTest, AnInstalledBackendShowsEveryBoxUntilReplaced) {
    std::vector<engine::ShownMessageBox> shown;
    engine::setMessageBoxBackend(std::make_unique<CountingBackend>(&shown));
    engine::showMessageBox("one", "A");
    engine::showMessageBox("two", "B");
    EXPECT_EQ(shown, (std::vector<engine::ShownMessageBox>{{"one", "A"}, {"two", "B"}}));

    engine::setMessageBoxBackend(nullptr);  // back to the log line
    engine::LogCapture log;
    engine::showMessageBox("three", "C");
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(log.contains("three"));
    // The history belongs to the front end, so it holds all three boxes whichever backend showed
    // them.
    EXPECT_EQ(engine::shownMessageBoxes().size(), 3u);
}

TEST_F(MessageBoxTest, HistoryKeepsTheLatestBoxes) {
    // Five more boxes than the history holds. The texts count up from "0", so "0" to "4" drop out
    // and "5" becomes the oldest one kept.
    for (size_t i = 0; i < engine::kMessageBoxHistory + 5; ++i) engine::showMessageBox(std::to_string(i), "t");
    std::vector<engine::ShownMessageBox> shown = engine::shownMessageBoxes();
    ASSERT_EQ(shown.size(), engine::kMessageBoxHistory);
    EXPECT_EQ(shown.front().text, "5");
    EXPECT_EQ(shown.back().text, std::to_string(engine::kMessageBoxHistory + 4));
}

}  // namespace
