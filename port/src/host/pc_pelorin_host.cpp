// The port's table of the console SDK's host.
#include "pc_pelorin_host.h"

#include "pc_crash.h"
#include "pc_log.h"
#include "pc_os_sync.h"
#include "pc_os_thread.h"
#include "pc_os_time.h"
#include "pc_vi.h"
#include "pelorin/host.h"

namespace {

// The SDK reaches the port through these function pointers: a time call, for example, goes through
// the time_get slot and ends in pc_os_time_get. The initialisers are designated, so they must
// stand in the order in which PelorinHost declares its fields. A field left out still compiles but
// gets no port function, so a field added to the SDK's struct needs its line here too. Being
// constexpr, the table is complete before any code runs and can be registered at any moment of the
// start-up.
constexpr PelorinHost kHost = {
    .thread_create = pc_os_thread_create,
    .thread_resume = pc_os_thread_resume,
    .thread_suspend = pc_os_thread_suspend,
    .thread_sleep_on = pc_os_thread_sleep_on,
    .thread_wakeup = pc_os_thread_wakeup_locked,
    .thread_yield = pc_os_thread_yield,
    .thread_current = pc_os_thread_current,
    .thread_exit = pc_os_thread_exit,
    .thread_cancel = pc_os_thread_cancel,
    .thread_join = pc_os_thread_join,
    .thread_detach = pc_os_thread_detach,
    .thread_is_suspended = pc_os_thread_is_suspended,
    .thread_is_terminated = pc_os_thread_is_terminated,
    .thread_set_priority = pc_os_thread_set_priority,
    .thread_get_priority = pc_os_thread_get_priority,
    .scheduler_disable = pc_os_thread_disable_scheduler,
    .scheduler_enable = pc_os_thread_enable_scheduler,
    .idle_set = pc_os_thread_set_idle,
    .idle_get = pc_os_thread_get_idle,

    .mutex_init = pc_os_mutex_init,
    .mutex_lock = pc_os_mutex_lock,
    .mutex_try_lock = pc_os_mutex_try_lock,
    .mutex_unlock = pc_os_mutex_unlock,
    .cond_wait = pc_os_cond_wait,
    .cond_signal = pc_os_cond_signal,
    .queue_init = pc_os_queue_init,
    .queue_send = pc_os_queue_send,
    .queue_receive = pc_os_queue_receive,

    .time_get = pc_os_time_get,
    .time_system = pc_os_time_system,
    .time_native = pc_os_time_native,
    .time_set_source = pc_os_time_set_source,
    .time_init_clock = pc_os_time_init_clock,
    .time_to_calendar = pc_os_time_to_calendar,
    .time_from_calendar = pc_os_time_from_calendar,
    .alarm_arm = pc_os_alarm_arm,
    .alarm_cancel = pc_os_alarm_cancel,
    .alarm_cancel_tag = pc_os_alarm_cancel_tag,
    .alarm_check = pc_os_alarm_check,

    .vi_configure = pc_vi_configure,
    .vi_wait_for_retrace = pc_vi_wait_for_retrace,
    .vi_set_next_frame_buffer = pc_vi_set_next_frame_buffer,
    .vi_next_frame_buffer = pc_vi_next_frame_buffer,
    .vi_current_frame_buffer = pc_vi_current_frame_buffer,
    .vi_retrace_count = pc_vi_retrace_count,
    .vi_set_black = pc_vi_set_black,
    .vi_set_pre_retrace_callback = pc_vi_set_pre_retrace_callback,
    .vi_set_post_retrace_callback = pc_vi_set_post_retrace_callback,
    .vi_set_sampling_callback = pc_vi_set_sampling_callback,

    .window_set_title = pc_vi_window_set_title,
    .window_set_fullscreen = pc_vi_window_set_fullscreen,
    .window_get_fullscreen = pc_vi_window_get_fullscreen,
    .window_set_size = pc_vi_window_set_size,
    .window_set_position = pc_vi_window_set_position,
    .window_center = pc_vi_window_center,
    .window_set_frame_buffer_scale = pc_vi_window_set_frame_buffer_scale,

    .print_stack = pc_crash_print_stack,
    .exit_clean = pc_log_exit_clean,
};

}  // namespace

// Hands the SDK the table's address. kHost has static storage, so the address holds good until the
// program ends, and it is the same at each call, which is why a repeated call makes no difference.
// Nothing behind the slots is started here; the clock, for one, has its own time_init_clock slot.
extern "C" void pc_pelorin_host_install(void) { pelorin_set_host(&kHost); }
