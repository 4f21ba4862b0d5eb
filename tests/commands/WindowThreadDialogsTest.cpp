#include "commands/WindowThreadDialogs.h"

#include "commands/CommandThread.h"
#include "testlib/EventQueue.h"
#include "testlib/FakePlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using testing_support::EventQueue;

// A command's dialogs are shown by the window thread while the command
// waits; once the window has closed, a waiting one and every later one
// answer as dismissed, and none is shown.
TEST(WindowThreadDialogs, EachDialogIsTheWindowThreadsAndAfterTheCloseAnswersAsDismissed) {
    EventQueue window;
    struct WhereShown : fakes::Dialogs {
        std::shared_ptr<WindowThread> thread;
        bool allOnWindowThread = true;
        int MessageDlg(const std::u16string& t, platform::DialogKind k, platform::DialogButtons b,
                       const std::vector<std::u16string>& c, const platform::DialogTitle& title) override {
            allOnWindowThread = allOnWindowThread && thread->OnWindowThread();
            return fakes::Dialogs::MessageDlg(t, k, b, c, title);
        }
    } shown;
    shown.thread = window.thread;
    shown.answers = {platform::ResultYes};
    shown.files = {u"/dados/a.pdf"};
    WindowThreadDialogs dialogs(window.thread, shown);
    using platform::DialogButton;
    CommandThread commands;
    std::vector<int> answers;
    std::u16string chosen;
    std::atomic<int> done{0};
    commands.Post([&] {
        answers.push_back(dialogs.MessageDlg(u"Sair?", platform::DialogKind::Warning,
                                             {DialogButton::Yes, DialogButton::No}, {}, std::nullopt));
        chosen = dialogs.PromptOpenFile(u"Arquivo", u"", u"", platform::FileListing::Matching);
        dialogs.ShowMessage(u"Pronto");
        ++done;
    });
    ASSERT_TRUE(window.RunUntil([&] { return done == 1; }));
    EXPECT_EQ(answers, std::vector<int>{platform::ResultYes});
    EXPECT_EQ(chosen, u"/dados/a.pdf");
    EXPECT_EQ(shown.messages, std::vector<std::u16string>{u"Pronto"});
    EXPECT_TRUE(shown.allOnWindowThread);

    // One asked while the window closes, before the window thread got to it.
    commands.Post([&] {
        answers.push_back(dialogs.MessageDlg(u"Sair?", platform::DialogKind::Warning,
                                             {DialogButton::Yes, DialogButton::No}, {}, std::nullopt));
        ++done;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window.thread->Close();
    commands.Join();
    EXPECT_EQ(done, 2);
    for (const auto& [buttons, dismissed] :
         std::vector<std::pair<platform::DialogButtons, int>>{{{DialogButton::OK}, platform::ResultOK},
                                                              {{DialogButton::Yes}, platform::ResultCancel},
                                                              {{DialogButton::Yes, DialogButton::No, DialogButton::Cancel},
                                                               platform::ResultCancel}})
        answers.push_back(dialogs.MessageDlg(u"?", platform::DialogKind::Information, buttons, {}, std::nullopt));
    EXPECT_EQ(answers, (std::vector<int>{platform::ResultYes, platform::ResultNo, platform::ResultOK,
                                         platform::ResultCancel, platform::ResultCancel}));
    EXPECT_EQ(dialogs.PromptOpenFile(u"Arquivo", u"", u"", platform::FileListing::Matching), u"");
    EXPECT_EQ(shown.shown.size(), 1u) << "nothing is shown after the close";
}

}  // namespace
