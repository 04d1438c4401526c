/*
 * Checks the lock and the activation call that let one copy of a program run per program folder. A
 * copy first tries for the lock, then listens; a later copy fails to get the lock and asks the
 * listening server to come forward.
 */
#include "ProgramFolderFixture.h"
#include "SingleInstance.h"

#include <QSignalSpy>
#include <future>
#include <gtest/gtest.h>

TEST(SingleInstance, ASecondCopyFindsTheFirstAndBringsItToTheFront)
{
    ProgramFolderFixture folder;
    TSingleInstance first("KoRpTest");
    ASSERT_TRUE(first.TryBecomeFirst());
    const QString server = first.Listen();
    ASSERT_FALSE(server.isEmpty());

    TSingleInstance second("KoRpTest");
    EXPECT_FALSE(second.TryBecomeFirst());

    QSignalSpy activated(&first, &TSingleInstance::ActivateRequested);
    // AskToActivate blocks until it has an answer, so it runs in another thread while this one
    // runs the event loop that gives it.
    auto asked = std::async(std::launch::async, [server] { return TSingleInstance::AskToActivate(server); });
    EXPECT_TRUE(activated.wait(3000));
    EXPECT_TRUE(asked.get());
}

TEST(SingleInstance, TheLockIsFreeAgainWhenTheFirstCopyEnds)
{
    ProgramFolderFixture folder;
    {
        // The block ends the first object, and its destructor must release the lock.
        TSingleInstance first("KoRpTest");
        ASSERT_TRUE(first.TryBecomeFirst());
    }
    TSingleInstance next("KoRpTest");
    EXPECT_TRUE(next.TryBecomeFirst());
}

TEST(SingleInstance, AnotherProgramFolderIsAnotherProgram)
{
    auto folderA = std::make_unique<ProgramFolderFixture>();
    TSingleInstance first("KoRpTest");
    ASSERT_TRUE(first.TryBecomeFirst());
    // The first object still holds its lock here, so the second success comes from the different
    // folder and not from a released lock.
    folderA.reset();
    ProgramFolderFixture folderB;
    TSingleInstance other("KoRpTest");
    EXPECT_TRUE(other.TryBecomeFirst());
}

TEST(SingleInstance, NoServerToAskIsNoAnswer)
{
    EXPECT_FALSE(TSingleInstance::AskToActivate(""));
    EXPECT_FALSE(TSingleInstance::AskToActivate("KoRpTest-no-such-server", 200));
}
