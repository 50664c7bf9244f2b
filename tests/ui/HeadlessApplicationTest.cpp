/*
 * Checks the application object that works without a window. Most tests register a show handler
 * with CreateMainWindow, call Run and then look at what the handler left in captured locals. The
 * error box is read back from captured standard error instead, which also serves to recognise what
 * CreateApplication picked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/Application.h"

namespace {

TEST(HeadlessApplication, RunCallsOnShowOnceAndReturns) {
    auto application = ui::CreateHeadlessApplication();
    int shows = 0;
    application->CreateMainWindow({}, [&] { ++shows; });
    application->Run();
    // A second Run must not show again, and Run returning by itself must not count as termination.
    application->Run();
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(application->Terminated());
}

TEST(HeadlessApplication, TerminateOnlyMarksTheEnd) {
    auto application = ui::CreateHeadlessApplication();
    bool reachedAfterTerminate = false;
    application->CreateMainWindow({}, [&] {
        application->Terminate();
        application->ProcessMessages();
        // Set only if neither Terminate nor ProcessMessages leaves the handler early, and true
        // only if the end is already marked.
        reachedAfterTerminate = application->Terminated();
    });
    application->Run();
    EXPECT_TRUE(reachedAfterTerminate);
}

TEST(HeadlessApplication, NoShowWhenTerminatedBeforeRun) {
    auto application = ui::CreateHeadlessApplication();
    int shows = 0;
    application->CreateMainWindow({}, [&] { ++shows; });
    application->Terminate();
    application->Run();
    EXPECT_EQ(shows, 0);
}

TEST(HeadlessApplication, ExceptionFromOnShowReachesTheCaller) {
    auto application = ui::CreateHeadlessApplication();
    application->CreateMainWindow({}, [] { throw std::runtime_error("boom"); });
    EXPECT_THROW(application->Run(), std::runtime_error);
}

TEST(HeadlessApplication, ErrorBoxIsOneLineOnStandardError) {
    struct Case {
        std::string message;
        std::string expected;
    };
    // A CR LF pair becomes one blank, a lone CR or LF one each, so "a\rb\n\nc" has two blanks
    // before c. A trailing blank stays, and an empty message still prints its newline.
    const Case cases[] = {
        {"'31/02/2022' is not a valid date.", "'31/02/2022' is not a valid date.\n"},
        {"SQL Error: table unknown\nLISTAITENS12", "SQL Error: table unknown LISTAITENS12\n"},
        {"a\r\nb", "a b\n"},
        {"a\rb\n\nc", "a b  c\n"},
        {"Erro de conexão com o banco de dados! ", "Erro de conexão com o banco de dados! \n"},
        {"", "\n"},
    };
    auto application = ui::CreateHeadlessApplication();
    application->SetTitle("Quivora");
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        application->ShowError(c.message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << "message: " << c.message;
    }
}

TEST(CreateApplication, HeadlessWhenAskedFor) {
    // ctest sets QUIVORA_HEADLESS=1; set it here too so a direct run agrees.
    setenv("QUIVORA_HEADLESS", "1", 1);
    auto application = ui::CreateApplication();
    testing::internal::CaptureStderr();
    application->ShowError("x\ny");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "x y\n");
}

TEST(TheApplication, HoldsWhatStartUpSet) {
    auto application = ui::CreateHeadlessApplication();
    ui::SetTheApplication(application.get());
    EXPECT_EQ(ui::TheApplication(), application.get());
    // The setter was given a raw pointer, so it is cleared while the local application still owns
    // the object.
    ui::SetTheApplication(nullptr);
    EXPECT_EQ(ui::TheApplication(), nullptr);
}

}  // namespace
