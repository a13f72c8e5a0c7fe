#!/usr/bin/python3
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
"""Reads the running panel over AT-SPI as a screen reader does, and checks what it hears.

read_tree.py settings|not-found|donate LINK|tutorials LINK
read_tree.py press TITLE NAME...   presses the named buttons or links of a window in turn
read_tree.py focus TITLE NAME      gives the named button or link the keyboard focus
Prints "ok: ..." lines; on the first fault prints "FAIL: ..." and ends with status 1.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

# Roles of the controls a user operates; each must say what it is for.
OPERATED = {"check box", "radio button", "combo box", "text", "push button"}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_window(title, limit=20):
    """The panel's top-level object with this title, once the panel has registered."""
    for _ in range(limit * 10):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.name != "VizmoraPanel":
                continue
            for j in range(app.childCount):
                window = app.getChildAtIndex(j)
                if window is not None and window.name == title:
                    return window
        time.sleep(0.1)
    fail(f'no window "{title}" on the accessibility bus')


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f'"{node.name}" ({node.getRoleName()}) has no Press action, only {names}')
    action.doAction(names.index("Press"))


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def by_name(window, role, name):
    for node in walk(window):
        if node.getRoleName() == role and node.name == name:
            return node
    fail(f'no {role} "{name}"')


def check_window_role(window):
    role = window.getRoleName()
    if role not in ("frame", "window", "dialog"):
        fail(f'the window "{window.name}" reports the role "{role}"')
    print(f'ok: "{window.name}" is a {role}')


def heard_announcement(trigger, wanted, limit=5.0):
    """Runs `trigger` and waits for a notice whose name contains `wanted` to be announced:
    a notification or alert that becomes showing, which is what screen readers speak."""
    heard = []

    def on_event(event):
        source = event.source
        try:
            role = source.getRoleName()
            name = source.name
        except Exception:  # the object may be gone already
            return
        if event.detail1 == 1 and role in ("notification", "alert") and wanted in name:
            heard.append(name)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing")

    def start():
        trigger()
        return False

    GLib.idle_add(start)
    GLib.timeout_add(int(limit * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, "object:state-changed:showing")
    if not heard:
        fail(f'nothing announced "{wanted}"')
    return heard[0]


def check_settings():
    window = find_window("Vizmora 3.26+ Start Settings")
    check_window_role(window)
    nodes = list(walk(window))
    unnamed, undescribed = [], []
    for node in nodes:
        role = node.getRoleName()
        if role not in OPERATED or node.name in ("Save", "Scroll Left", "Scroll Right"):
            continue
        if not node.name.strip():
            unnamed.append(role)
        if not node.description.strip():
            undescribed.append(f"{role} {node.name!r}")
    if unnamed:
        fail(f"fields without a name: {unnamed}")
    if undescribed:
        fail(f"controls without their help text: {undescribed}")
    print("ok: every option control has a name and its help text as its description")

    ps3 = by_name(window, "check box", "Force PS3 Shaders")
    if not ps3.description.startswith("This option should always be checked"):
        fail(f'"Force PS3 Shaders" is described as "{ps3.description}"')
    # An editable list takes the focus in its field: that field is what is named.
    for caption in ("Display Adapter:", "Mesh Size:", "Max FPS:"):
        field = by_name(window, "text", caption)
        if not field.description:
            fail(f'the field "{caption}" has no help text')
    print("ok: the editable lists' fields are named after their captions")

    links = [n for n in nodes if n.getRoleName() == "link"]
    if len(links) != 10:
        fail(f"the Help tab has {len(links)} links, not 10")
    for link in links:
        if "Press" not in actions(link) or not link.description:
            fail(f'the link "{link.name}" has actions {actions(link)}, '
                 f'description "{link.description}"')
    print("ok: the ten help links are links with a Press action and their help text")

    notices = [n for n in nodes if n.getRoleName() == "notification"]
    saved = [n for n in notices if n.name.startswith("Saved!")]
    if not saved or showing(saved[0]):
        fail('no hidden "Saved!" notice before saving')
    heard = heard_announcement(lambda: press(by_name(window, "push button", "Save")), "Saved!")
    print(f'ok: pressing Save announces "{heard}"')

    # The reset link through its action, as a screen reader user activates it.
    reset = links[0]
    heard = heard_announcement(lambda: press(reset), "not found")
    print(f'ok: the reset link acts on Press and "{heard}" is announced')


def check_not_found():
    window = find_window("Vizmora 3.26+ Start Settings")
    notice = by_name(window, "notification", "settings.ini not found! Please restart Vizmora3")
    if not showing(notice):
        fail("the not-found notice is not showing")
    print("ok: the not-found notice is a notification on screen")


def check_donate(expected_link):
    window = find_window("Donate :)")
    check_window_role(window)
    nodes = list(walk(window))
    coins = [n.name for n in nodes if n.getRoleName() == "push button"]
    for name in ("Bitcoin", "Monero", "Copy the Bitcoin address", "Copy the Monero address"):
        if name not in coins:
            fail(f'no button "{name}" (buttons: {coins})')
    links = [n for n in nodes if n.getRoleName() == "link"]
    if len(links) < 4 or any("Press" not in actions(n) for n in links):
        fail(f"the links are {[(n.name, actions(n)) for n in links]}")
    print(f"ok: coins and QR codes are buttons, the {len(links)} links links, all with Press")

    press(by_name(window, "push button", "Monero"))
    copy = by_name(window, "push button", "Copy the Monero address")
    for _ in range(50):
        if showing(copy):
            break
        time.sleep(0.1)
    else:
        fail("pressing Monero does not show its QR code")
    heard = heard_announcement(lambda: press(copy), "was copied")
    print(f'ok: copying announces "{" ".join(heard.split())}"')
    press(by_name(window, "link", expected_link))


def check_tutorials(expected_link):
    window = find_window("Watch my YouTube tutorials for help!")
    check_window_role(window)
    rows = [n for n in walk(window) if n.getRoleName() == "link"]
    if [n.name.split(" :")[0] for n in rows[:3]] != [f"Vizmora Tutorial{i}" for i in (1, 2, 3)]:
        fail(f"the rows are {[n.name for n in rows]}")
    if any("Press" not in actions(n) for n in rows) or len(rows) != 4:
        fail(f"the rows' actions are {[actions(n) for n in rows]}")
    print("ok: the four tutorial rows are links with a Press action")
    press(rows[0])


def main():
    mode = sys.argv[1]
    if mode == "settings":
        check_settings()
    elif mode == "not-found":
        check_not_found()
    elif mode == "donate":
        check_donate(sys.argv[2])
    elif mode == "tutorials":
        check_tutorials(sys.argv[2])
    elif mode in ("press", "focus"):
        window = find_window(sys.argv[2])
        for name in sys.argv[3:]:
            for _ in range(50):
                found = [n for n in walk(window) if n.name == name and showing(n)
                         and n.getRoleName() in ("push button", "link")]
                if found:
                    break
                time.sleep(0.1)
            else:
                fail(f'no button or link "{name}" on screen')
            if mode == "press":
                press(found[0])
            elif not found[0].queryComponent().grabFocus():
                fail(f'"{name}" does not take the focus')
    else:
        fail("unknown mode " + mode)


main()
