"""The robot profile's JSON Schema accepts the sample profile that tolvane-cli
reads, and refuses what tolvane-cli refuses.

Arguments: tolvane-cli, the schema, the sample profile, a folder to work in."""
import copy
import json
import subprocess
import sys

import jsonschema

cli, schema_path, sample_path, work = sys.argv[1:5]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
with open(sample_path, encoding="utf-8") as f:
    document = json.load(f)
validator.validate(document)
subprocess.run([cli, "robot", sample_path], check=True, capture_output=True)


def changed(edit):
    d = copy.deepcopy(document)
    edit(d)
    return d


refused = {
    "a max of 256": changed(lambda d: d["channels"][4].__setitem__("max", 256)),
    "a fractional home": changed(lambda d: d["channels"][4].__setitem__("home", 128.5)),
    "eleven channels": changed(lambda d: d["channels"].pop()),
    "an unknown member": changed(lambda d: d["channels"][0].__setitem__("minimum", 3)),
    "reversed as a number": changed(lambda d: d["channels"][0].__setitem__("reversed", 1)),
    "a control character in a name": changed(lambda d: d["channels"][0].__setitem__("name", "a\nb")),
    "another format": changed(lambda d: d.__setitem__("format", "tolvane-sequences")),
    "another version": changed(lambda d: d.__setitem__("version", 2)),
}
failed = False
for name, bad in refused.items():
    if validator.is_valid(bad):
        print(f"FAIL: the schema accepts {name}")
        failed = True
    path = f"{work}/bad.tolvane-robot.json"
    with open(path, "w", encoding="utf-8") as f:
        json.dump(bad, f)
    if subprocess.run([cli, "robot", path], capture_output=True).returncode != 2:
        print(f"FAIL: tolvane-cli accepts {name}")
        failed = True
if failed:
    sys.exit(1)
