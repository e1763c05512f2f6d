"""Small writers for the Enigma2 XML answers (tab-indented like the receivers' own templates)."""

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'


def esc(value):
    if isinstance(value, bool):
        value = "True" if value else "False"
    return (str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def el(tag, value, depth=1, attrs=""):
    return "%s<%s%s>%s</%s>\n" % ("\t" * depth, tag, attrs, esc(value), tag)


def block(tag, inner, depth=1):
    pad = "\t" * depth
    return "%s<%s>\n%s%s</%s>\n" % (pad, tag, inner, pad, tag)


def doc(root, inner):
    return HEAD + "<%s>\n%s</%s>\n" % (root, inner, root)


def simple(state, text):
    return doc("e2simplexmlresult", el("e2state", bool(state)) + el("e2statetext", text))
