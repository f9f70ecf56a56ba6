// The state machine from C++: life cycle, transitions, the throttled execute, removal,
// misuse inside a transition, the variable stores, and changes that allocate nothing.
#include "core/ui/FSM/BaseFSM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/FSM/BaseState.h"
#include "support/AllocationCount.h"

namespace {

using core::ui::FSM::BaseFSM;
using core::ui::FSM::BaseState;
using core::ui::FSM::FsmError;

class Door;

// Writes every step into its machine's journal; a hook lets a test act inside a step.
class Recording : public BaseState {
  public:
    void Initialize() override { Note("init"); }
    void Enter() override { Note("enter"); }
    void Execute() override { Note("execute"); }
    void Exit() override { Note("exit"); }

  protected:
    // Defined after Door, because it reads the journal and the hook and so needs the complete
    // class.
    void Note(const char* step);
};

// Empty but distinct classes: the machine tells states apart by their exact class and takes
// StateName from it.
class Open : public Recording {};
class Closed : public Recording {};
class Locked : public Recording {};

class Door : public BaseFSM {
  public:
    // Holds lines such as "exit Closed", a step and the state's name, in the order in which the
    // steps ran.
    std::vector<std::string> journal;
    // Runs inside the named step of any state.
    std::string hookStep;
    // Fires once: Note clears it before the call, so a test has to set it again for a second use.
    std::function<void()> hook;
    bool withInitial = true;

    // Runs as part of Initialize, so withInitial has to be set before that call. The order here is
    // the order in which the states are initialised.
    void AddStates() override {
        AddState<Closed>();
        AddState<Open>();
        AddState<Locked>();
        if (withInitial) {
            SetInitialState<Closed>();
        }
    }
    // Joins the lines and empties the journal, so an expectation sees just the steps since the
    // last call.
    std::string Take() {
        std::string all;
        for (const auto& line : journal) {
            all += (all.empty() ? "" : ", ") + line;
        }
        journal.clear();
        return all;
    }
};

// The line is written before the hook runs, so a step whose hook throws is still recorded.
void Recording::Note(const char* step) {
    Door* door = GetMachine<Door>();
    door->journal.push_back(std::string(step) + " " + StateName());
    if (door->hook && door->hookStep == step) {
        // The local copy keeps the function alive while the member is cleared. Clearing comes
        // first because a hook may change state, which leads back into Note; with the hook still
        // set it could run again inside itself.
        auto hook = door->hook;
        door->hook = nullptr;
        hook();
    }
}

class OtherMachine : public BaseFSM {};

TEST(BaseFSMTest, InitializeNamesTheMachineInitialisesInOrderAndEntersTheInitialState) {
    Door door;
    door.Initialize();
    EXPECT_EQ(door.MachineName(), "Door");
    EXPECT_EQ(door.Take(), "init Closed, init Open, init Locked, enter Closed");
    EXPECT_TRUE(door.IsCurrentState<Closed>());
    EXPECT_EQ(door.GetInitialState<Closed>(), &door.GetState<Closed>());
    EXPECT_EQ(door.GetPreviousState<Closed>(), nullptr);
    // GetStates accepts a base class and returns the matches in the order of adding, unlike
    // IsPreviousState, which compares the exact class.
    ASSERT_EQ(door.GetStates<Recording>().size(), 3u);
    EXPECT_EQ(door.GetStates<Recording>()[1], &door.GetState<Open>());
}

TEST(BaseFSMTest, InitializeWithoutAnInitialStateRaisesAndEntersNothing) {
    Door door;
    door.withInitial = false;
    // Caught by hand because the text itself is compared. The machine's name runs straight into
    // "Initial", with no gap.
    try {
        door.Initialize();
        FAIL() << "no error";
    } catch (const FsmError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\nDoorInitial state not specified.\tSpecify the initial state inside the "
                  "AddStates()!!!\n");
    }
    // Not even an init line: the error comes before any state is initialised.
    EXPECT_EQ(door.Take(), "");
    EXPECT_EQ(door.CurrentState(), nullptr);
}

TEST(BaseFSMTest, ChangeStateExitsThenEntersAndRemembersThePreviousState) {
    Door door;
    door.Initialize();
    // Throws away the lines from Initialize so that the next expectation starts empty.
    door.Take();
    door.ChangeState<Open>();
    EXPECT_EQ(door.Take(), "exit Closed, enter Open");
    EXPECT_TRUE(door.IsPreviousState<Closed>());
    EXPECT_FALSE(door.IsPreviousState<Recording>()) << "exact class only";
    EXPECT_EQ(door.NextState(), nullptr);

    // Going back is a normal change, so it also records the state it leaves. Afterwards the
    // previous state is Open, and a second call would return there.
    door.GoToPreviousState();
    EXPECT_EQ(door.Take(), "exit Open, enter Closed");
    EXPECT_TRUE(door.IsCurrentState<Closed>());
    EXPECT_TRUE(door.IsPreviousState<Open>());

    // A change to the current state is not skipped; it runs both Exit and Enter.
    door.ChangeState<Closed>();
    EXPECT_EQ(door.Take(), "exit Closed, enter Closed") << "to itself";
}

// A state that is never added to a Door, for asking about something the machine does not hold.
class Unheld : public BaseState {};

TEST(BaseFSMTest, MisusesRaiseAndChangeNothing) {
    Door door;
    EXPECT_THROW(door.GoToPreviousState(), FsmError) << "no previous state yet";
    door.Initialize();
    door.ChangeState<Open>();
    door.Take();
    // These calls fail at the lookup, before the current state is left. The empty journal further
    // down proves it, since an Exit of Open would have written a line.
    EXPECT_THROW(door.ChangeState<Unheld>(), FsmError);
    EXPECT_THROW(door.GetState<Unheld>(), FsmError);
    EXPECT_THROW(door.SetCurrentState<Unheld>(), FsmError);
    EXPECT_THROW(door.SetInitialState<Unheld>(), FsmError);
    EXPECT_THROW(door.GetCurrentState<Closed>(), FsmError) << "the current state is an Open";
    EXPECT_THROW(door.GetState<Open>().GetMachine<OtherMachine>(), FsmError);
    // A state without a machine answers null, whereas asking for the wrong machine class throws,
    // as in the line before.
    EXPECT_EQ(Unheld().GetMachine<Door>(), nullptr);
    EXPECT_EQ(door.Take(), "") << "no exit ran";
    EXPECT_TRUE(door.IsCurrentState<Open>());
    EXPECT_TRUE(door.IsPreviousState<Closed>());
    EXPECT_FALSE(door.ContainsState<Unheld>());
}

TEST(BaseFSMTest, AFailedExitLeavesTheMachineWhereItWas) {
    Door door;
    door.Initialize();
    door.ChangeState<Open>();
    door.hookStep = "exit";
    // The exception leaves through the Exit of Open, before Locked is entered, and the machine
    // must drop its pending target. The hook is used up by then, so the second ChangeState below
    // goes through.
    door.hook = [] { throw std::runtime_error("stuck"); };
    EXPECT_THROW(door.ChangeState<Locked>(), std::runtime_error);
    EXPECT_TRUE(door.IsCurrentState<Open>());
    EXPECT_TRUE(door.IsPreviousState<Closed>());
    EXPECT_EQ(door.NextState(), nullptr);
    door.ChangeState<Locked>();
    EXPECT_TRUE(door.IsCurrentState<Locked>()) << "the machine goes on";
}

// The frequency is a time to wait between executions, not a rate, and the waiting starts again
// from zero after each one. With 0.5 and steps of 0.2 the sums are 0.2, 0.4, 0.6, so step 3
// executes, and then step 6. If the surplus 0.1 were carried over, step 5 would come too early. A
// frequency of 0 executes on every call, even when no time passes.
TEST(BaseFSMTest, ExecuteRunsWhenTheUpdateFrequencyHasPassed) {
    const struct {
        float frequency;
        float setAfter;  // a second SetUpdateFrequency, -1 for "ignored"
        float step;
        int steps;
        const char* executedAt;  // step numbers, from 1
    } cases[] = {
        {0.5f, 0.5f, 0.2f, 7, "3 6"},   {0.5f, -1.0f, 0.2f, 7, "3 6"},
        {0.0f, 0.0f, 0.2f, 3, "1 2 3"}, {0.0f, -1.0f, 0.0f, 2, "1 2"},
        {1.0f, 1.0f, 0.3f, 8, "4 8"},
    };
    for (const auto& c : cases) {
        Door door;
        door.Initialize();
        door.SetUpdateFrequency(c.frequency);
        door.SetUpdateFrequency(c.setAfter);
        // Drops the lines from Initialize; from here on a filled journal means that Execute ran.
        door.Take();
        std::string at;
        for (int i = 1; i <= c.steps; ++i) {
            door.OnExecute(c.step);
            if (!door.Take().empty()) {
                at += (at.empty() ? "" : " ") + std::to_string(i);
            }
        }
        EXPECT_EQ(at, c.executedAt) << "frequency " << c.frequency << ", step " << c.step;
        // Also shows that the ignored -1 left the first value in place.
        EXPECT_FLOAT_EQ(door.updateFrequency(), c.frequency);
    }
}

TEST(BaseFSMTest, AddingAStateTwiceKeepsTheFirstInstance) {
    // Initialize is not called, so AddStates never runs and the one state comes from the calls
    // below. The name and the machine are set by AddState itself.
    Door door;
    Open& first = door.AddState<Open>();
    Open& second = door.AddState<Open>();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(door.States().size(), 1u);
    EXPECT_EQ(first.Machine(), &door);
    EXPECT_EQ(first.StateName(), "Open");
}

TEST(BaseFSMTest, RemovingTheCurrentStateIsRefusedAndAnyOtherPointerIsCleared) {
    Door door;
    door.Initialize();
    door.ChangeState<Open>();  // initial and previous: Closed
    EXPECT_THROW(door.RemoveState<Open>(), FsmError);
    EXPECT_TRUE(door.ContainsState<Open>());

    // Closed is both the initial and the previous state here, so one removal has to clear two
    // pointers.
    door.RemoveState<Closed>();
    EXPECT_FALSE(door.ContainsState<Closed>());
    EXPECT_EQ(door.InitialState(), nullptr);
    EXPECT_EQ(door.PreviousState(), nullptr);
    EXPECT_THROW(door.GoToPreviousState(), FsmError);
    door.RemoveState<Unheld>();  // not held: nothing

    // Gives RemoveAllStates an initial pointer to clear. Unlike RemoveState, it also drops the
    // current state, Open.
    door.SetInitialState<Locked>();
    door.RemoveAllStates();
    EXPECT_TRUE(door.States().empty());
    EXPECT_EQ(door.CurrentState(), nullptr);
    EXPECT_EQ(door.InitialState(), nullptr);
    // With no initial state left, the call neither throws nor changes the null current state.
    door.SetInitialStateToCurrentState();
    EXPECT_EQ(door.CurrentState(), nullptr);
}

TEST(BaseFSMTest, ChangesAndRemovalsInsideEnterOrExitAreRefused) {
    const struct {
        const char* step;
        const char* what;
    } cases[] = {{"enter", "change"}, {"exit", "change"},     {"enter", "remove"},
                 {"exit", "remove"},  {"enter", "removeAll"}, {"init", "change"}};
    for (const auto& c : cases) {
        Door door;
        door.Initialize();
        door.ChangeState<Open>();
        door.Take();
        door.hookStep = c.step;
        std::string error;
        // The hook catches the refusal itself, so the change that is under way can finish. The
        // checks after it then show that the refused call left no trace: the machine reaches
        // Closed and still holds three states.
        door.hook = [&] {
            try {
                const std::string what = c.what;
                if (what == "change") {
                    door.ChangeState<Locked>();
                } else if (what == "remove") {
                    door.RemoveState<Closed>();
                } else {
                    door.RemoveAllStates();
                }
            } catch (const FsmError& e) {
                error = e.what();
            }
        };
        // The init step runs inside Initialize, which door has already been through, so this case
        // needs a fresh machine with its hook set beforehand. The hook on door stays unused.
        if (std::string(c.step) == "init") {
            Door fresh;
            fresh.hookStep = "init";
            fresh.hook = [&] {
                try {
                    fresh.ChangeState<Locked>();
                } catch (const FsmError& e) {
                    error = e.what();
                }
            };
            fresh.Initialize();
            EXPECT_TRUE(fresh.IsCurrentState<Closed>());
        } else {
            door.ChangeState<Closed>();
            EXPECT_TRUE(door.IsCurrentState<Closed>()) << c.step << " " << c.what;
            EXPECT_EQ(door.States().size(), 3u) << c.step << " " << c.what;
        }
        // The same wording is expected for the init case, although that step is neither Enter nor
        // Exit.
        EXPECT_NE(error.find("inside Enter or Exit"), std::string::npos)
            << c.step << " " << c.what << ": " << error;
    }
}

TEST(BaseFSMTest, ExecuteMayChangeStateButNotRemoveTheStateThatRuns) {
    Door door;
    door.Initialize();
    door.Take();
    door.hookStep = "execute";
    door.hook = [&] { door.ChangeState<Locked>(); };
    // No update frequency was set, so the first call already executes. The change is made at once,
    // inside Execute, and not put off until it returns.
    door.OnExecute(0.1f);
    EXPECT_EQ(door.Take(), "execute Closed, exit Closed, enter Locked");

    std::string error;
    // The hook was cleared when it ran, so it is set again; the machine is now in Locked.
    door.hookStep = "execute";
    door.hook = [&] {
        // After this change Open is current, but the Execute of Locked is still on the stack.
        // Removing Locked must therefore be refused although it is no longer the current state,
        // and the message still calls it that.
        door.ChangeState<Open>();
        try {
            door.RemoveState<Locked>();
        } catch (const FsmError& e) {
            error = e.what();
        }
        // A second try block, so that both refusals are collected in one string.
        try {
            door.RemoveAllStates();
        } catch (const FsmError& e) {
            error += std::string(" | ") + e.what();
        }
    };
    door.OnExecute(0.1f);
    EXPECT_TRUE(door.ContainsState<Locked>()) << error;
    EXPECT_NE(error.find("cannot remove its current state Locked"), std::string::npos) << error;
    EXPECT_NE(error.find("RemoveAllStates was called inside Execute"), std::string::npos) << error;
    door.RemoveState<Locked>();  // after Execute returned: fine
    EXPECT_FALSE(door.ContainsState<Locked>());
}

TEST(BaseFSMTest, VariablesAreTypedAndTheGlobalStoreIsShared) {
    Door a;
    OtherMachine b;
    a.SetVar<std::string>("name", "north");
    EXPECT_EQ(a.GetVar<int>("name"), nullptr) << "another type reads none";
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_NE(a.GetVar<std::string>("name"), nullptr);
    EXPECT_EQ(a.GetVar<std::string>("name")->ToString(), "north");
    a.SetVar<int>("name", 7);  // replaces, type and all
    EXPECT_EQ(a.GetVar<std::string>("name"), nullptr);
    EXPECT_EQ(a.GetVar<int>("name")->ToString(), "7");
    EXPECT_EQ(b.GetVar<int>("name"), nullptr) << "each machine has its own store";
    a.RemoveVar("name");
    EXPECT_EQ(a.GetVar<int>("name"), nullptr);

    // The global store outlives any single machine, so it is emptied first in case another test
    // left something in it.
    BaseFSM::ClearGlobalVar();
    a.SetGlobalVar<bool>("night", true);
    ASSERT_NE(b.GetGlobalVar<bool>("night"), nullptr);
    EXPECT_EQ(b.GetGlobalVar<bool>("night")->ToString(), "true");
    // Removed through b although a set it: both machines work on one store.
    b.RemoveGlobalVar("night");
    EXPECT_EQ(a.GetGlobalVar<bool>("night"), nullptr);
    a.SetGlobalVar<float>("x", 1.5f);
    BaseFSM::ClearGlobalVar();
    EXPECT_EQ(a.GetGlobalVar<float>("x"), nullptr);
}

// Counts its entries in an int, since a journal of strings would allocate and spoil the
// measurement.
class Quiet : public BaseState {
  public:
    int entered = 0;
    void Enter() override { ++entered; }
};
class Quieter : public Quiet {};
class Calm : public BaseFSM {};

TEST(BaseFSMTest, ChangeStateAndExecuteAllocateNothing) {
    Calm fsm;
    fsm.AddState<Quiet>();
    fsm.AddState<Quieter>();
    fsm.SetInitialState<Quiet>();
    fsm.Initialize();
    // Read after the set-up, because adding states and initialising may allocate; just the loop is
    // measured.
    const std::size_t before = wltest::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
        fsm.ChangeState<Quieter>();
        fsm.OnExecute(0.016f);
        fsm.ChangeState<Quiet>();
        // The previous state is Quieter here, so each pass enters Quieter twice, which makes 2 *
        // 1000 = 2000 below. From the second pass on, the first ChangeState goes from Quieter to
        // itself and still counts.
        fsm.GoToPreviousState();
    }
    EXPECT_EQ(wltest::AllocationCount() - before, 0u);
    EXPECT_EQ(fsm.GetState<Quieter>().entered, 2000);
}

}  // namespace
