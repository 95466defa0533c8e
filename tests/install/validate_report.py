#!/usr/bin/env python3
"""Checks installation reports against their JSON Schema.

    validate_report.py SCHEMA REPORT...

Exit status 0 when every report is valid, 1 when one is not (each fault is
printed with where it is), 77 when Debian's python3-jsonschema is not
installed (tools/ensure-packages installs it for ./test).
"""

import json
import sys

SKIP = 77

try:
    import jsonschema
except ImportError:
    print("skipped: Debian's python3-jsonschema is not installed")
    sys.exit(SKIP)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    faults = 0
    for name in argv[2:]:
        try:
            with open(name, encoding="utf-8") as f:
                report = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{name}: not JSON: {e}")
            faults += 1
            continue
        for error in sorted(validator.iter_errors(report), key=lambda e: list(e.absolute_path)):
            where = "/".join(str(p) for p in error.absolute_path) or "(the report)"
            print(f"{name}: {where}: {error.message[:300]}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
