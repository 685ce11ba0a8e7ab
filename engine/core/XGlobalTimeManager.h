#pragma once

// The local time and length of the interval whose effect is being drawn, so
// that effects drawn from inside another effect run at the same moment.
class XGlobalTimeManager {
public:
    static float EffectTime;
    static float TotalEffectTime;
};
