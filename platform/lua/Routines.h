#pragma once

#include "platform/lua/LuaState.h"

namespace platform::lua {

// Opens the resumable script routines as the global table "routine" (also
// require("routine")). A routine is a coroutine the looper resumes once per frame,
// after the frame's updates, when its wait is over:
//
//   routine.start(function(a)          -- runs at once up to its first wait
//       routine.wait(0.5)              -- game seconds (scaled by the time scale)
//       routine.waitrealtime(0.5)      -- unscaled seconds
//       routine.step()                 -- the next frame; routine.step(n): n frames
//       routine.waituntil(function() return ready end)
//       routine.waitfor(request)       -- until request.isDone (field or method)
//   end, 1)
//
// routine.stop(co) ends one; routine.count() tells how many run. An error inside a
// routine ends it and is written to the engine log with its traceback.
void OpenRoutines(LuaState& state);

// Resumes the routines whose wait is over; the looper calls it once per frame.
void ResumeRoutines(LuaState& state);

}  // namespace platform::lua
