// The services of a game run that has no start-up scene (a ride started from the command line):
// the web-view warm-up, analytics and remote settings with their time-outs, and crash reports,
// brought up before the ride's scene so that its first events are recorded and the remote
// settings are in force.
#pragma once

namespace app {

// Steps frames (paced to the wall clock: the services answer in real time) until each step has
// answered or run out of time: the warm-up 5 s, the services 10 s, the remote settings 3 s. A
// service that does not answer costs its wait and a warning; remote settings are not asked for
// when the services did not start, and the ride keeps the built-in values. Call it once, after
// the player's save is installed.
void StartServicesBeforeRide();

}  // namespace app
