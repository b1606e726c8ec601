"""The guide's source: what makes a guide that cannot be built, how its
actions are worded, and the message check on a small station of its own."""
import json
import pathlib
import tempfile
import unittest

import check_guide_messages
import guide_source

STEP = {"name": "init", "title": "INIT", "do": ["click INIT"], "shows": "", "expect": {"focus": "INIT"}}


def guide_with(step=None, messages=()):
    return {"scenes": [{"name": "shift", "steps": [step or STEP]}], "messages": list(messages)}


class Loading(unittest.TestCase):
    def load(self, guide):
        with tempfile.TemporaryDirectory() as d:
            path = pathlib.Path(d, "guide.json")
            path.write_text(json.dumps(guide))
            return guide_source.load(path)

    def test_the_shipped_guide_loads(self):
        guide_source.load(pathlib.Path(__file__).parents[2] / "package/guide.json")

    def test_an_action_the_picture_taker_cannot_do_is_refused(self):
        for action in ("press Enter to program", "Click INIT", "hit Enter", "type "):
            with self.subTest(action=action), self.assertRaises(guide_source.GuideError):
                self.load(guide_with(dict(STEP, do=[action])))

    def test_a_next_instruction_needs_its_claims(self):
        with self.assertRaisesRegex(guide_source.GuideError, "then_expect"):
            self.load(guide_with(dict(STEP, then=["press Enter"])))

    def test_an_unknown_claim_is_refused(self):
        with self.assertRaisesRegex(guide_source.GuideError, "unknown claim"):
            self.load(guide_with(dict(STEP, expect={"colour": "red"})))

    def test_a_step_name_is_one_picture(self):
        guide = guide_with()
        guide["scenes"].append({"name": "other", "steps": [STEP]})
        with self.assertRaisesRegex(guide_source.GuideError, "named twice"):
            self.load(guide)


class Wording(unittest.TestCase):
    def test_the_page_says_what_the_picture_taker_does(self):
        self.assertEqual(guide_source.sentence(["click INIT"]), "Click INIT.")
        self.assertEqual(guide_source.sentence(["double-click the LocationID box", "type 28g", "press Enter"]),
                         "Double-click the LocationID box, type 28g and press Enter.")

    def test_the_plan_holds_actions_claims_and_pictures_in_order(self):
        step = dict(STEP, picture=True, then=["press Enter"], then_expect={"added": "6"})
        self.assertEqual(guide_source.plan(guide_with(step)).splitlines(),
                         ["scene shift", "step init", "do click INIT", "expect focus INIT", "shot",
                          "do press Enter", "expect added 6"])


class Messages(unittest.TestCase):
    def check(self, source, messages, form=None):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            (root / "src/station").mkdir(parents=True)
            (root / "src/station/run.cpp").write_text(source)
            if form is not None:
                (root / "src/station/form.lfm").write_text(form)
            (root / "guide.json").write_text(json.dumps(guide_with(messages=messages)))
            return check_guide_messages.main(root / "guide.json", root)

    SOURCE = ('#include "tform1.h"\n// "Not shown: a comment"\n'
              'void f() { add("Cycle command failed: " + s); add("close it"); }\n')

    def test_every_shown_text_has_an_entry(self):
        self.assertEqual(self.check(self.SOURCE, [{"text": "Cycle command failed: 4"}]), 0)

    def test_a_text_without_an_entry_fails(self):
        self.assertEqual(self.check(self.SOURCE + 'void g() { add("Port busy"); }\n',
                                    [{"text": "Cycle command failed: 4"}]), 1)

    def test_an_entry_for_a_text_the_station_no_longer_shows_fails(self):
        self.assertEqual(self.check(self.SOURCE, [{"text": "Cycle command failed: 4"}, {"text": "Port busy"}]), 1)

    def test_the_names_the_form_binds_need_no_entry(self):
        source = self.SOURCE + 'Fields f = {{"BitBtn4", bind}, {"BitBtn4Click", &TForm9::BitBtn4Click}};\n'
        form = ("object Form9: TForm9\n  object BitBtn4: TBitBtn\n    Caption = 'Erase'\n"
                "    OnClick = BitBtn4Click\n  end\nend\n")
        messages = [{"text": "Cycle command failed: 4"}]
        self.assertEqual(self.check(source, messages, form), 0)
        self.assertEqual(self.check(source, messages), 1, "without the form the names are texts like any other")


if __name__ == "__main__":
    unittest.main()
