#!/usr/bin/env python3
"""Follows every relative link of the project's Markdown documentation.

    check_links.py [ROOT]

Reads README.md and docs/*.md under ROOT (default: the tree this script is
in) and fails, naming file and line, for a link whose file does not exist or
whose #anchor names no heading of the Markdown file it points into. Anchors
are made from headings as GitHub makes them. Links to web addresses are not
followed; links inside code are not links.
"""

import os
import re
import sys

LINK = re.compile(r'\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
HEADING = re.compile(r'^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$')
FENCE = re.compile(r'^ {0,3}(```|~~~)')
CODE_SPAN = re.compile(r'(`+)(.+?)\1')
EXTERNAL = re.compile(r'^[a-zA-Z][a-zA-Z0-9+.-]*:')


def prose_lines(text):
    """(line number, line) of the text outside fenced code blocks."""
    in_fence = None
    for number, line in enumerate(text.split('\n'), 1):
        fence = FENCE.match(line)
        if fence:
            if in_fence is None:
                in_fence = fence.group(1)
            elif fence.group(1) == in_fence:
                in_fence = None
            continue
        if in_fence is None:
            yield number, line


def github_anchor(heading_text):
    """The id GitHub gives a heading: its visible text in lower case, without
    punctuation, blanks turned into hyphens."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading_text)
    text = re.sub(r'\[([^\]]*)\]\([^)]*\)', r'\1', text)  # a link shows its text
    text = re.sub(r'<[^>]+>', '', text)
    text = text.replace('*', '').replace('~', '')
    text = ''.join(c for c in text.lower() if c.isalnum() or c in ' -_')
    return text.replace(' ', '-')


def anchors_of(path):
    anchors = set()
    seen = {}
    with open(path, encoding='utf-8') as f:
        for _, line in prose_lines(f.read()):
            match = HEADING.match(line)
            if not match:
                continue
            anchor = github_anchor(match.group(2))
            # GitHub numbers repeated headings: name, name-1, name-2, ...
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            anchors.add(anchor if count == 0 else f'{anchor}-{count}')
    return anchors


def links_of(text):
    for number, line in prose_lines(text):
        for target in LINK.findall(CODE_SPAN.sub('', line)):
            yield number, target


def broken_links(root):
    """Every broken link as 'file:line: target: why', in file order."""
    documents = [os.path.join(root, 'README.md')]
    docs = os.path.join(root, 'docs')
    if os.path.isdir(docs):
        documents += sorted(os.path.join(docs, name) for name in os.listdir(docs)
                            if name.endswith('.md'))
    problems = []
    anchor_cache = {}
    for document in documents:
        with open(document, encoding='utf-8') as f:
            text = f.read()
        shown = os.path.relpath(document, root)
        for number, target in links_of(text):
            if EXTERNAL.match(target):
                continue
            file_part, _, anchor = target.partition('#')
            linked = (os.path.normpath(os.path.join(os.path.dirname(document), file_part))
                      if file_part else document)
            if not os.path.exists(linked):
                problems.append(f'{shown}:{number}: {target}: no such file')
                continue
            if not anchor:
                continue
            if not linked.endswith('.md'):
                problems.append(f'{shown}:{number}: {target}: an anchor into a file that is not Markdown')
                continue
            if linked not in anchor_cache:
                anchor_cache[linked] = anchors_of(linked)
            if anchor not in anchor_cache[linked]:
                problems.append(f'{shown}:{number}: {target}: no heading with this anchor')
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    root = os.path.abspath(root)
    problems = broken_links(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f'check_links: {len(problems)} broken links')
        return 1
    print('check_links: every relative link resolves')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
