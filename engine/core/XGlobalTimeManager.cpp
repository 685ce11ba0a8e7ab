/*
 * Defines the two static time floats once, so all includers share them, zero at start.
 */
#include "core/XGlobalTimeManager.h"

float XGlobalTimeManager::EffectTime = 0.0f;
float XGlobalTimeManager::TotalEffectTime = 0.0f;
