"""The operator's guide's one source (package/guide.json): read, checked, and
its steps' actions worded for the page and written out as the plan that the
picture taker (drive/guide/guide_driver.cpp) performs.

An action is one of ACTIONS, word for word; the page prints exactly these
words and the picture taker does exactly what they say (a mouse click for
"click", the Enter key for "press Enter"), so text and action cannot differ.
"""
import json
import pathlib
import re

# Every action the picture taker knows. "type TEXT" types TEXT on the keyboard.
ACTIONS = (
    "start progtool.exe",
    "click INIT",
    "click Program",
    "click OK",
    "press Enter",
    "double-click the LocationID box",
)
TYPE_ACTION = re.compile(r"type [!-~]+")

# What a step may claim, checked by the picture taker after its actions.
EXPECT_KEYS = ("lines", "added", "last_line", "program", "focus", "box", "log_files", "log_last", "dialog")


class GuideError(Exception):
    pass


def check_action(action, where):
    if action not in ACTIONS and not TYPE_ACTION.fullmatch(action):
        raise GuideError(f"{where}: unknown action {action!r} (known: {', '.join(ACTIONS)}, type TEXT)")


def check_expect(expect, where):
    for key, value in expect.items():
        if key not in EXPECT_KEYS:
            raise GuideError(f"{where}: unknown claim {key!r}")
        if "\n" in value:
            raise GuideError(f"{where}: claim {key!r} spans lines")


def load(path):
    guide = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    names = set()
    for scene in guide["scenes"]:
        for step in scene["steps"]:
            where = f"step {step['name']}"
            if step["name"] in names:
                raise GuideError(f"{where}: named twice")
            names.add(step["name"])
            if not step.get("do"):
                raise GuideError(f"{where}: no action")
            for action in step["do"] + step.get("then", []):
                check_action(action, where)
            if step.get("then") and not step.get("then_expect"):
                raise GuideError(f"{where}: 'then' without 'then_expect': the guide's next instruction goes unchecked")
            check_expect(step["expect"], where)
            check_expect(step.get("then_expect", {}), where)
    return guide


def sentence(actions, capital=True):
    """The actions as the page words them: "Double-click the LocationID box,
    type 28g and press Enter."."""
    words = list(actions)
    text = words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]
    return (text[0].upper() if capital else text[0]) + text[1:] + "."


def plan(guide):
    """The lines the picture taker reads: scene, step, do, shot, then, expect."""
    out = []
    for scene in guide["scenes"]:
        out.append(f"scene {scene['name']}")
        for step in scene["steps"]:
            out.append(f"step {step['name']}")
            out += [f"do {a}" for a in step["do"]]
            out += [f"expect {k} {v}" for k, v in step["expect"].items()]
            if step.get("picture"):
                out.append("shot")
            out += [f"do {a}" for a in step.get("then", [])]
            out += [f"expect {k} {v}" for k, v in step.get("then_expect", {}).items()]
    return "\n".join(out) + "\n"


def message_texts(guide):
    """Every text the guide's table of messages answers."""
    texts = []
    for m in guide["messages"]:
        texts += [m["text"], *m.get("covers", []), *m.get("variants", [])]
    return texts
