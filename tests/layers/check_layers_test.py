#!/usr/bin/env python3
"""The layer check on small trees: an include that runs back up fails, one that runs down passes."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_layers  # noqa: E402

FLOORS = """# bottom first
base:
platform/interface: base
support: platform/interface
app: support
"""


def tree(files):
    root = tempfile.mkdtemp()
    files = {"cmake/floors.txt": FLOORS, **files}
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    return root


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (name, files, the problems expected: (file:line, phrase))
            ("down through the closure", {
                "base/include/base/result.hpp": "",
                "support/a.hpp": '#include "base/result.hpp"\n',
                "app/b.cpp": '#include "support/a.hpp"\n#include "base/result.hpp"\n',
            }, []),
            ("the lowest floor including the application", {
                "app/application.hpp": "",
                "support/a.cpp": '#include <vector>\n#include "app/application.hpp"\n',
            }, [("support/a.cpp:2", 'support/ may not include "app/application.hpp" (app/)')]),
            ("a product file including from tests", {
                "tests/fake.hpp": "",
                "app/main.cpp": '#include "tests/fake.hpp"\n',
            }, [("app/main.cpp:1", "(tests/)")]),
            ("an include outside the tree", {
                "support/a.cpp": '#include "nowhere.hpp"\n',
            }, [("support/a.cpp:1", "is not in the source tree")]),
            ("the base library using the native interface", {
                "platform/interface/native/x.hpp": "",
                "base/include/base/result.hpp": '#include "native/x.hpp"\n',
            }, [("base/include/base/result.hpp:1", "it may use nothing else")]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                problems = check_layers.check(tree(files))
                self.assertEqual(len(problems), len(expected), problems)
                for problem, (where, phrase) in zip(problems, expected):
                    self.assertTrue(problem.startswith(where + ":"), problem)
                    self.assertIn(phrase, problem)


if __name__ == "__main__":
    unittest.main()
