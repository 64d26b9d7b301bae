#!/usr/bin/python3
"""A clipboard manager of the tests' own, as a desktop runs one: it owns the CLIPBOARD_MANAGER selection,
and when the owner of the clipboard asks it to save the clipboard (SAVE_TARGETS, what a program does as
it exits) it fetches the clipboard's text, writes it as UTF-8 to OUTFILE and answers the request.

    clipboard_manager.py OUTFILE      (prints "ready" once it owns the selection)
"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def fetch_clipboard(d, window, atoms, time):
    """The clipboard's UTF8_STRING, asked of its owner; None when it does not give one."""
    window.convert_selection(atoms["CLIPBOARD"], atoms["UTF8_STRING"], atoms["ORNIVEX_SAVED"], time)
    d.flush()
    while True:
        e = d.next_event()
        if e.type == X.SelectionNotify and e.requestor == window:
            break
    if e.property == X.NONE:
        return None
    reply = window.get_full_property(atoms["ORNIVEX_SAVED"], X.AnyPropertyType)
    return None if reply is None else bytes(reply.value)


def main():
    outfile = sys.argv[1]
    d = display.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    atoms = {name: d.intern_atom(name)
             for name in ("CLIPBOARD_MANAGER", "CLIPBOARD", "SAVE_TARGETS", "UTF8_STRING", "ORNIVEX_SAVED")}
    window.set_selection_owner(atoms["CLIPBOARD_MANAGER"], X.CurrentTime)
    d.flush()
    if d.get_selection_owner(atoms["CLIPBOARD_MANAGER"]) != window:
        sys.exit("clipboard_manager: could not own CLIPBOARD_MANAGER")
    print("ready", flush=True)
    while True:
        e = d.next_event()
        if e.type != X.SelectionRequest or e.selection != atoms["CLIPBOARD_MANAGER"]:
            continue
        saved = None
        if e.target == atoms["SAVE_TARGETS"]:
            saved = fetch_clipboard(d, window, atoms, e.time)
            if saved is not None:
                with open(outfile, "wb") as f:
                    f.write(saved)
        answer = event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                       target=e.target, property=e.property if saved is not None else X.NONE)
        e.requestor.send_event(answer)
        d.flush()


if __name__ == "__main__":
    main()
