"""The JSON Schema that comes with tolvane-cli accepts what its export writes
and refuses what its import refuses.

Arguments: tolvane-cli, the schema, a folder to work in."""
import copy
import json
import subprocess
import sys

import jsonschema

cli, schema_path, work = sys.argv[1:4]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)

# A file with the extremes of every field: a full sequence, positions 0 and 255, durations at both ends.
lines = ["Index", " 2 "] + [" 0 "] * 14 + [" 256 "] + ["Sequence 0",
         "\t".join(["0"] * 12 + ["-32768"]) + "\t", "\t".join(["255"] * 12 + ["32767"]) + "\t"]
lines += [f"Sequence {s}" for s in range(1, 16)]
lines += ["\t".join([str(t % 256)] * 12 + [str(20 * t)]) + "\t" for t in range(256)]
sequence_file = f"{work}/extremes.dat"
with open(sequence_file, "w", newline="") as f:
    f.write("\r\n".join(lines) + "\r\n")

exported = subprocess.run([cli, "export", sequence_file, "--format", "json"], check=True, capture_output=True,
                          text=True).stdout
document = json.loads(exported)
validator.validate(document)


def changed(edit):
    d = copy.deepcopy(document)
    edit(d)
    return d


refused = {
    "a position of 256": changed(lambda d: d["sequences"][0]["steps"][0]["positions"].__setitem__(0, 256)),
    "eleven positions": changed(lambda d: d["sequences"][0]["steps"][0]["positions"].pop()),
    "a fraction of a ms": changed(lambda d: d["sequences"][0]["steps"][0].__setitem__("duration_ms", 0.5)),
    "257 steps": changed(lambda d: d["sequences"][15]["steps"].append(d["sequences"][0]["steps"][0])),
    "15 sequences": changed(lambda d: d["sequences"].pop()),
    "an unknown key": changed(lambda d: d["sequences"][0]["steps"][0].__setitem__("duration", 20)),
    "another version": changed(lambda d: d.__setitem__("version", 2)),
}
failed = False
for name, bad in refused.items():
    if validator.is_valid(bad):
        print(f"FAIL: the schema accepts {name}")
        failed = True
    path = f"{work}/bad.json"
    with open(path, "w", encoding="utf-8") as f:
        json.dump(bad, f)
    if subprocess.run([cli, "import", path], capture_output=True).returncode != 2:
        print(f"FAIL: import accepts {name}")
        failed = True
if failed:
    sys.exit(1)
print(f"the export validates; {len(refused)} bad documents refused by the schema and by import")
