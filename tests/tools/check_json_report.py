"""Checks JSON reports: each is read as strict UTF-8 by Python's own JSON
parser (a second parser beside the program's writer) and validated against
the schema (python3-jsonschema, draft 2020-12), which is checked first.

Usage: check_json_report.py SCHEMA DOCUMENT...
Prints one line per document, "ok" or what is wrong with it; exit status 0
when all are valid, 1 otherwise, 2 when the validator is missing.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("no jsonschema module for " + sys.executable)
    sys.exit(2)


def reject_constant(name):
    raise ValueError("not JSON: " + name)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failed = False
    for path in sys.argv[2:]:
        try:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8", errors="strict")
            document = json.loads(text, parse_constant=reject_constant)
            errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
            if errors:
                failed = True
                e = errors[0]
                print("%s: %d errors; at %s: %s" % (path, len(errors), list(e.absolute_path), e.message))
            else:
                print("ok")
        except (ValueError, OSError) as e:
            failed = True
            print("%s: %s" % (path, e))
    sys.exit(1 if failed else 0)


main()
