#pragma once
// A finished race's statistics for the player, as the result pictures show
// them: placed second, with points won and lost in most rows of the result.
#include "racers/VehicleObject.h"

namespace finishedrace
{

inline void SecondPlace(RaceStats& s)
{
    s.Position = 1;
    s.RaceTime = 154.37f;
    s.TopSpeed = 187.6f;
    s.AverageSpeed = 121.2f;
    s.Crashes = 7;
    s.Falls = 0;
    s.OffRouteTime = 2.4f;
    s.AirTime = 4.6f;
    s.Kicks = 2;
}

}   // namespace finishedrace
