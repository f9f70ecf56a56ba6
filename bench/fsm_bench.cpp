// The state machine against a hand-written enum switch calling the same state methods.
// Each round executes the current state and changes to the next, around four states, so
// both sides do four executes, four exits and four enters per round.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/ui/FSM/BaseFSM.h"
#include "core/ui/FSM/BaseState.h"

namespace {

using core::ui::FSM::BaseFSM;
using core::ui::FSM::BaseState;

// A state's work, kept out of line so both sides pay the same call.
struct Work {
    std::uint64_t executed = 0;
    std::uint64_t entered = 0;
    std::uint64_t exited = 0;
};

class Step : public BaseState {
  public:
    Work* work = nullptr;
    [[gnu::noinline]] void Enter() override { ++work->entered; }
    [[gnu::noinline]] void Execute() override { work->executed += 3; }
    [[gnu::noinline]] void Exit() override { ++work->exited; }
};
class Idle final : public Step {};
class Walk final : public Step {};
class Run final : public Step {};
class Jump final : public Step {};

class Walker final : public BaseFSM {};

constexpr int kRounds = 1000;

void Ours_ExecuteAndChange(benchmark::State& state) {
    Work work;
    Walker fsm;
    fsm.AddState<Idle>().work = &work;
    fsm.AddState<Walk>().work = &work;
    fsm.AddState<Run>().work = &work;
    fsm.AddState<Jump>().work = &work;
    fsm.SetInitialState<Idle>();
    fsm.Initialize();
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            fsm.OnExecute(0.016f);
            fsm.ChangeState<Walk>();
            fsm.OnExecute(0.016f);
            fsm.ChangeState<Run>();
            fsm.OnExecute(0.016f);
            fsm.ChangeState<Jump>();
            fsm.OnExecute(0.016f);
            fsm.ChangeState<Idle>();
        }
        benchmark::DoNotOptimize(work);
    }
    state.SetItemsProcessed(state.iterations() * kRounds * 4);
}

// What a developer writes without a machine: an enum, a switch per step, and the
// previous state kept by hand.
class Switched {
  public:
    enum class Id { Idle, Walk, Run, Jump };
    explicit Switched(Work& work) {
        idle_.work = walk_.work = run_.work = jump_.work = &work;
        idle_.Enter();
    }
    [[gnu::noinline]] void OnExecute() {
        switch (current_) {
            case Id::Idle:
                idle_.Execute();
                break;
            case Id::Walk:
                walk_.Execute();
                break;
            case Id::Run:
                run_.Execute();
                break;
            case Id::Jump:
                jump_.Execute();
                break;
        }
    }
    [[gnu::noinline]] void Change(Id next) {
        previous_ = current_;
        At(current_).Exit();
        current_ = next;
        At(current_).Enter();
    }

  private:
    Step& At(Id id) {
        switch (id) {
            case Id::Idle:
                return idle_;
            case Id::Walk:
                return walk_;
            case Id::Run:
                return run_;
            case Id::Jump:
                return jump_;
        }
        return idle_;
    }

    Idle idle_;
    Walk walk_;
    Run run_;
    Jump jump_;
    Id current_ = Id::Idle;
    Id previous_ = Id::Idle;
};

void Baseline_ExecuteAndChange(benchmark::State& state) {
    Work work;
    Switched fsm(work);
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            fsm.OnExecute();
            fsm.Change(Switched::Id::Walk);
            fsm.OnExecute();
            fsm.Change(Switched::Id::Run);
            fsm.OnExecute();
            fsm.Change(Switched::Id::Jump);
            fsm.OnExecute();
            fsm.Change(Switched::Id::Idle);
        }
        benchmark::DoNotOptimize(work);
    }
    state.SetItemsProcessed(state.iterations() * kRounds * 4);
}

}  // namespace

BENCHMARK(Ours_ExecuteAndChange)->Name("ours/fsm_execute_change_4_states");
BENCHMARK(Baseline_ExecuteAndChange)->Name("baseline/fsm_execute_change_4_states");

BENCHMARK_MAIN();
