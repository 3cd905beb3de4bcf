"""The designer's references stay true: assets/COMPONENTS.md is what the game's registrations
give today, every type has a meaning, the JSON Schema accepts every shipped data file and
rejects broken ones, and a data file naming the schema still loads."""
import copy
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import jsonschema

HORDE = os.environ.get("HORDE_BIN", "")
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
# Files under assets/ that are not scene data.
NOT_SCENE_DATA = {"build.json", "bot/skills.json", "component_meanings.json"}


def add_level_from_template(assets_dir, name, after):
    """Follows the add-a-level checklist of assets/README.md: copy the level file, splice it under
    Levels, list it in LevelList. Only the level's own name changes in the copy."""
    with open(os.path.join(assets_dir, "scenes", "levels", "level_template.json.example"), encoding="utf-8") as f:
        text = f.read().replace('"Level 8"', json.dumps(name))
    file = "scenes/levels/" + name.lower().replace(" ", "") + ".objects.json"
    with open(os.path.join(assets_dir, file), "w", encoding="utf-8") as f:
        f.write(text)
    main = os.path.join(assets_dir, "scenes", "main.scene.json")
    with open(main, encoding="utf-8") as f:
        scene = f.read()
    before = '{"include": "scenes/levels/%s.objects.json"}' % after.lower().replace(" ", "")
    listed = '"Levels/%s"' % after
    assert before in scene and listed in scene
    scene = scene.replace(before, before + ', {"include": "%s"}' % file, 1)
    scene = scene.replace(listed, listed + ', "Levels/%s"' % name, 1)
    with open(main, "w", encoding="utf-8") as f:
        f.write(scene)


def horde(*args):
    return subprocess.run([HORDE, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)


def data_files():
    for path in sorted(glob.glob(os.path.join(ASSETS, "**", "*.json"), recursive=True)):
        if os.path.relpath(path, ASSETS) not in NOT_SCENE_DATA:
            yield path


class ComponentReferenceTest(unittest.TestCase):
    def test_the_reference_is_current(self):
        made = horde("--components")
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(os.path.join(ASSETS, "COMPONENTS.md"), encoding="utf-8") as f:
            committed = f.read()
        self.assertTrue(made.stdout == committed,
                        "assets/COMPONENTS.md is out of date: run `horde --components > assets/COMPONENTS.md`")

    def test_every_type_has_a_meaning(self):
        with open(os.path.join(ASSETS, "component_meanings.json"), encoding="utf-8") as f:
            meanings = json.load(f)
        types = [line[4:] for line in horde("--components").stdout.splitlines() if line.startswith("### ")]
        self.assertGreater(len(types), 50)
        missing = [t for t in types if not meanings.get(t)]
        self.assertEqual(missing, [], "add a one-line meaning to assets/component_meanings.json")


class AddALevelTest(unittest.TestCase):
    def test_the_level_template_becomes_a_playable_level(self):
        with tempfile.TemporaryDirectory() as tmp:
            copy_dir = os.path.join(tmp, "assets")
            shutil.copytree(ASSETS, copy_dir)
            add_level_from_template(copy_dir, "Level 8", after="Level 7")
            # A second copy: its "./" paths need no renaming.
            add_level_from_template(copy_dir, "Level 9", after="Level 8")
            checked = horde("--check-data", "--assets", copy_dir)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
            for number in (8, 9):
                played = horde("--headless", "--autoplay", "--levels", "1", "--level", str(number), "--assets", copy_dir)
                self.assertIn(f"1. Level {number} won", played.stdout, played.stdout[-2000:] + played.stderr[-2000:])


class SchemaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        made = horde("--schema")
        assert made.returncode == 0, made.stderr
        cls.schema = json.loads(made.stdout)
        jsonschema.Draft7Validator.check_schema(cls.schema)
        cls.validator = jsonschema.Draft7Validator(cls.schema)

    def test_every_shipped_data_file_is_valid(self):
        checked = 0
        for path in data_files():
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
            errors = [e.message for e in self.validator.iter_errors(doc)]
            self.assertEqual(errors, [], os.path.relpath(path, ASSETS))
            checked += 1
        self.assertGreater(checked, 20)

    def test_broken_data_is_rejected(self):
        good = {"objects": [{"name": "Zombie 1", "components": [
            {"type": "EnemyControl", "MaxHP": 80, "MoveSpeed": 1.5},
            {"type": "BoxCollider", "size": [1, 2, 1]}]}]}
        self.assertTrue(self.validator.is_valid(good))
        cases = {
            "a number field written as text": ("MaxHP", "lots"),
            "a field the component does not have": ("Health", 80),
            "a number below the field's range": ("MaxHP", -5),
        }
        for what, (field, value) in cases.items():
            doc = copy.deepcopy(good)
            doc["objects"][0]["components"][0][field] = value
            self.assertFalse(self.validator.is_valid(doc), what)
        doc = copy.deepcopy(good)
        doc["objects"][0]["components"][0]["type"] = "Zombie"
        self.assertFalse(self.validator.is_valid(doc), "an unknown component type")
        doc = copy.deepcopy(good)
        doc["objects"][0]["layer"] = 40
        self.assertFalse(self.validator.is_valid(doc), "a layer out of range")

    def test_a_file_naming_the_schema_still_loads(self):
        with tempfile.TemporaryDirectory() as tmp:
            copy_dir = os.path.join(tmp, "assets")
            shutil.copytree(ASSETS, copy_dir)
            level = os.path.join(copy_dir, "scenes", "levels", "level1.objects.json")
            with open(level, encoding="utf-8") as f:
                doc = json.load(f)
            doc = {"$schema": "../../../build/release/horde.schema.json", **doc}
            with open(level, "w", encoding="utf-8") as f:
                json.dump(doc, f)
            checked = horde("--check-data", "--assets", copy_dir)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        HORDE = sys.argv.pop(1)
    unittest.main()
