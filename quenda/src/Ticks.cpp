#include "quenda/Ticks.h"

#include <SDL2/SDL_timer.h>

#include "SeamsDetail.h"

uint32_t GetTickCount() {
    uint32_t now = 0;
    if (quenda::seams::detail::fakeTicks(now)) return now;
    return SDL_GetTicks();
}
