// The routine side of behaviours lives with the frame loop that runs the routines.
#include "platform/loop/Player.h"
#include "platform/scene/Behaviour.h"

namespace platform::scene {

loop::RoutineHandle Behaviour::StartRoutine(loop::Routine routine) {
    return loop::Player::Current().StartRoutine(this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
    if (loop::Player* player = loop::Player::CurrentOrNull()) {
        player->routines().StopAll(this);
    }
}

}  // namespace platform::scene
