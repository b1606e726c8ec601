"""The link check finds what is broken and nothing else, on a small tree."""

import os
import tempfile
import unittest

from check_links import broken_links, github_anchor

README = '''# Title

[ok](docs/a.md) [ok anchor](docs/a.md#the-records-name-progtool-records)
[second of two](docs/a.md#twice-1) [own heading](#title) [web](https://example.com/x#y)
[gone](docs/missing.md) [bad anchor](docs/a.md#no-such) `[in code](nowhere.md)`

```sh
[in a fence](nowhere.md)
```
[text file](notes.txt) [anchor into text](notes.txt#top) [third of two](docs/a.md#twice-2)
'''

A_MD = '''For the test.

## The record's name: `progtool-records`
## Twice
## Twice
[up](../README.md#title)
'''


class CheckLinksTest(unittest.TestCase):
    def test_a_tree_of_good_and_broken_links(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, 'docs'))
            for name, text in [('README.md', README), ('docs/a.md', A_MD), ('notes.txt', 'x')]:
                with open(os.path.join(root, name), 'w', encoding='utf-8') as f:
                    f.write(text)
            self.assertEqual(broken_links(root), [
                'README.md:5: docs/missing.md: no such file',
                'README.md:5: docs/a.md#no-such: no heading with this anchor',
                'README.md:10: notes.txt#top: an anchor into a file that is not Markdown',
                'README.md:10: docs/a.md#twice-2: no heading with this anchor',
            ])

    def test_anchors_as_github_makes_them(self):
        for heading, anchor in [
            ("The line's production record: progtool-records", 'the-lines-production-record-progtool-records'),
            ('Changing the station: where a change goes', 'changing-the-station-where-a-change-goes'),
            ('The 32-bit program in an emulated machine', 'the-32-bit-program-in-an-emulated-machine'),
            ('`scripts/test.sh` and **its** steps', 'scriptstestsh-and-its-steps'),
            ('Größe und Zeit', 'größe-und-zeit'),
        ]:
            self.assertEqual(github_anchor(heading), anchor, heading)


if __name__ == '__main__':
    unittest.main()
