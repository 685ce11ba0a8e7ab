// A weston module that gives the compositor an input seat with a pointer and
// a keyboard. Weston's headless backend has none, and SDL's Wayland driver
// (2.26) crashes while it starts on a compositor without a seat.
//
//   weston --backend=headless-backend.so --modules=/path/to/weston_test_seat.so
#include <libweston/libweston.h>
#include <stdlib.h>

// Exported by libweston for its backends; no installed header declares them.
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* name);
void weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void weston_seat_release(struct weston_seat* seat);

struct test_seat {
    struct weston_seat seat;
    struct wl_listener compositor_destroyed;
};

static void release(struct wl_listener* listener, void* data) {
    (void)data;
    struct test_seat* s = wl_container_of(listener, s, compositor_destroyed);
    weston_seat_release(&s->seat);
    free(s);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    (void)argc;
    (void)argv;
    struct test_seat* s = calloc(1, sizeof *s);
    if (!s) return -1;
    weston_seat_init(&s->seat, compositor, "default");
    weston_seat_init_pointer(&s->seat);
    // The keymap comes from the compositor's settings (xkb-data).
    if (weston_seat_init_keyboard(&s->seat, NULL) < 0) {
        weston_seat_release(&s->seat);
        free(s);
        return -1;
    }
    weston_compositor_add_destroy_listener_once(compositor, &s->compositor_destroyed, release);
    return 0;
}
