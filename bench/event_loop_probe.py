#!/usr/bin/python3
"""Measures from outside how long a program's event loop keeps it from answering: while it runs, it asks
the owner of the PRIMARY selection for the selection's TARGETS every 10 ms and times each answer. The
X server passes the request on to the owner's event loop, so an answer that takes long is a loop that was
blocked that long. Prints, when stopped with SIGTERM or after SECONDS:

    probe: N round trips, longest M ms, K over 200 ms

    event_loop_probe.py SECONDS
"""
import signal
import sys
import time

from Xlib import X, display


def main():
    seconds = float(sys.argv[1])
    d = display.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    primary = d.intern_atom("PRIMARY")
    targets = d.intern_atom("TARGETS")
    answer = d.intern_atom("ORNIVEX_PROBE")
    if d.get_selection_owner(primary) == X.NONE:
        sys.exit("event_loop_probe: nobody owns PRIMARY")
    times = []
    stopped = []
    signal.signal(signal.SIGTERM, lambda *_: stopped.append(True))
    end = time.monotonic() + seconds
    while not stopped and time.monotonic() < end:
        began = time.monotonic()
        window.convert_selection(primary, targets, answer, X.CurrentTime)
        d.flush()
        while True:
            e = d.next_event()
            if e.type == X.SelectionNotify:
                break
        times.append((time.monotonic() - began) * 1000)
        time.sleep(0.01)
    longest = max(times) if times else 0
    print(f"probe: {len(times)} round trips, longest {longest:.0f} ms, "
          f"{sum(1 for t in times if t > 200)} over 200 ms", flush=True)


if __name__ == "__main__":
    main()
