"""Builds the exchange cases of the drawing engine tests with ezdxf and checks
what the engine drew against ezdxf's own reading.

make CASE FILE     writes the drawing of one case (see CASES).
anchors FILE       prints "line TEXT ACROSS BASELINE" for each line of each
                   MTEXT of FILE as ezdxf lays it out: ACROSS where the
                   MTEXT's insertion point lies along the line's box (0 its
                   left end, 1 its right end), BASELINE the line's baseline.
check FILE DRAWN   compares FILE as ezdxf reads it with DRAWN, the engine's
                   drawing of it: lines "path X Y X Y ..." (a polyline in plan,
                   "loop" for a closed one) and "text TEXT" ("\\n" for a line
                   break). Every point of either lies within TOLERANCE of the
                   other's lines, and the texts are the same. Prints "kind TYPE N"
                   per model-space kind, "audit N" (audit errors) and one
                   "fault ..." line per difference.
"""
import math
import sys
from collections import Counter

import ezdxf
import numpy as np
from ezdxf import bbox
from ezdxf import path as ezpath
from ezdxf.addons import MTextExplode
from ezdxf.path import tools as path_tools

TOLERANCE = 0.001
FLAT = 0.00005  # ezdxf's own flattening, well inside the tolerance

# ezdxf's paths hold arcs and rational splines as cubic Bezier curves, a quarter
# of a turn each: up to 0.03 % of the radius off. Finer curves here, so the
# comparison is with the curves themselves.
_bezier_from_ellipse = path_tools.cubic_bezier_from_ellipse
_add_ellipse = path_tools.add_ellipse
path_tools.cubic_bezier_from_ellipse = lambda ellipse, segments=1: _bezier_from_ellipse(ellipse, 64)
path_tools.add_ellipse = lambda path, ellipse, segments=1, reset=True: _add_ellipse(path, ellipse, 64, reset)


def _add_spline(path, spline, level=4, reset=True):
    points = list(spline.flattening(FLAT / 10))
    if reset and len(path) == 0:
        path.start = points[0]
    else:
        path.line_to(points[0])
    for p in points[1:]:
        path.line_to(p)


path_tools.add_spline = _add_spline


def hatch_edges(msp):
    # Picked boundaries: lines, arcs both ways, an elliptic arc and a spline;
    # a round island of two arc edges and one of a full circle edge.
    hatch = msp.add_hatch(color=3)
    edges = hatch.paths.add_edge_path(flags=1)
    edges.add_line((0, 0), (10, 0))
    edges.add_arc((10, 5), 5, -90, 90, ccw=True)
    edges.add_line((10, 10), (4, 10))
    edges.add_ellipse((2, 10), (2, 0), 0.5, 0, 180, ccw=True)
    edges.add_spline(control_points=[(0, 10), (-2, 7), (2, 3), (0, 0)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1])
    island = hatch.paths.add_edge_path(flags=16)
    island.add_arc((5, 5), 2, 0, 180)
    island.add_arc((5, 5), 2, 180, 360)
    round_island = hatch.paths.add_edge_path(flags=16)
    round_island.add_arc((8, 2), 0.5, 0, 360)
    clockwise = msp.add_hatch(color=1)
    path = clockwise.paths.add_edge_path(flags=1)
    path.add_line((20, 0), (30, 0))
    path.add_arc((30, 5), 5, 90, 270, ccw=False)
    path.add_line((30, 10), (20, 10))
    path.add_ellipse((20, 5), (0, 5), 0.4, 90, 270, ccw=False)
    path.add_line((20, 0), (20, 0))


def hatch_polylines(msp):
    # Polyline paths with bulges: an outer field with two islands.
    hatch = msp.add_hatch(color=5)
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    hatch.paths.add_polyline_path([(0, 0, 0), (20, 0, 0.4), (20, 20, 0), (0, 20, 0)], is_closed=True, flags=1)
    hatch.paths.add_polyline_path([(5, 5, 1), (8, 5, 1)], is_closed=True, flags=16)
    hatch.paths.add_polyline_path([(12, 12), (16, 12), (16, 16), (12, 16)], is_closed=True, flags=16)


def texts(msp):
    msp.add_text("45%%d 12'", dxfattribs={"insert": (0, 0), "height": 2.5})
    msp.add_text("%%c200 %%p0.01 100%%%", dxfattribs={"insert": (0, 5), "height": 2.5})
    msp.add_text("%%uKerb%%u line", dxfattribs={"insert": (0, 10), "height": 1.5})
    msp.add_mtext("Site notes\\PDrain {\\fArial|b1|i0;falls} to \\C1;north\\~east",
                  dxfattribs={"insert": (0, 30), "char_height": 2.0, "width": 40, "attachment_point": 1})
    msp.add_mtext("\\A1;{\\H1.5x;Level} 12.5\\Pm", dxfattribs={
        "insert": (50, 30), "char_height": 1.0, "attachment_point": 5, "rotation": 30})
    msp.add_mtext("Stack \\S1/2; and a\\Pthird line", dxfattribs={
        "insert": (100, 30), "char_height": 1.0, "attachment_point": 9})


def mtext_attachments(msp):
    # Attachment points 1 to 9, two lines each, in a row.
    for a in range(1, 10):
        msp.add_mtext("Kerb%d\\Pto%d" % (a, a),
                      dxfattribs={"insert": (a * 20, 5), "char_height": 2.0, "attachment_point": a})


def curves(msp):
    msp.add_ellipse((0, 0), major_axis=(10, 4), ratio=0.3)
    msp.add_ellipse((30, 0), major_axis=(0, 8), ratio=0.5, start_param=0.5, end_param=4.0)
    msp.add_open_spline([(0, 20), (5, 30), (10, 15), (15, 30), (20, 20)], degree=3)
    msp.add_rational_spline([(30, 20), (35, 30), (40, 20)], weights=[1, 3, 1], degree=2)
    msp.add_spline_control_frame([(50, 20), (55, 25), (60, 20), (65, 28)])


def block_stretch(msp, doc, r12=False):
    # A semicircle, a band and a circle of a block under inserts scaled unequally.
    block = doc.blocks.new("ARCH")
    add = block.add_polyline2d if r12 else block.add_lwpolyline
    add([(0, 0, 0, 0, 1), (10, 0)], format="xyseb")
    add([(0, 5, 0.5, 0.5, 0), (10, 5, 0.5, 0.5, 0), (10, 15)], format="xyseb")
    block.add_circle((5, -5), 2)
    block.add_arc((5, -5), 3, 30, 200)
    msp.add_blockref("ARCH", (0, 0), dxfattribs={"xscale": 2, "yscale": 1})
    msp.add_blockref("ARCH", (50, 0), dxfattribs={"xscale": 3, "yscale": 1, "rotation": 30})
    msp.add_blockref("ARCH", (100, 0), dxfattribs={"xscale": 1, "yscale": -0.5})


def attdefs(msp, doc):
    block = doc.blocks.new("SPOT")
    block.add_circle((0, 0), 0.2)
    block.add_attdef("PT", (0.3, 0.3), dxfattribs={"height": 0.5})
    block.add_attdef("CODE", (0.3, -0.5), dxfattribs={"height": 0.5, "flags": 1})
    spot = msp.add_blockref("SPOT", (10, 10))
    spot.add_auto_attribs({"PT": "1001", "CODE": "KERB"})
    msp.add_attdef("LEVEL", (0, 0), dxfattribs={"height": 1.0, "text": "0.000"})


def dimensions(msp, doc):
    # A site plan drawn in metres, dimensioned in centimetres by the style, and
    # one dimension that sets its own factor.
    doc.dimstyles.new("SITE", dxfattribs={"dimlfac": 100, "dimtxt": 0.5})
    msp.add_linear_dim(base=(0, 3), p1=(0, 0), p2=(12.5, 0), dimstyle="SITE").render()
    msp.add_linear_dim(base=(0, -3), p1=(0, 0), p2=(12.5, 0), dimstyle="SITE",
                       override={"dimlfac": 1000}).render()
    msp.add_mtext("First\\PSecond", dxfattribs={"insert": (0, 10), "char_height": 0.5, "width": 8})


CASES = {
    "dimensions": ("R2000", lambda doc: dimensions(doc.modelspace(), doc)),
    "hatch-edges": ("R2000", lambda doc: hatch_edges(doc.modelspace())),
    "hatch-polylines": ("R2018", lambda doc: hatch_polylines(doc.modelspace())),
    "texts": ("R2000", lambda doc: texts(doc.modelspace())),
    "curves": ("R2000", lambda doc: curves(doc.modelspace())),
    "mtext-attachments": ("R2000", lambda doc: mtext_attachments(doc.modelspace())),
    "block-stretch": ("R2000", lambda doc: block_stretch(doc.modelspace(), doc)),
    "block-stretch-r12": ("R12", lambda doc: block_stretch(doc.modelspace(), doc, True)),
    "attdefs": ("R2000", lambda doc: attdefs(doc.modelspace(), doc)),
}


def make(case, file):
    version, build = CASES[case]
    doc = ezdxf.new(version)
    build(doc)
    doc.saveas(file)


# ---- ezdxf's reading -------------------------------------------------------
def flat(p, m=None):
    if m is not None:
        p = p.transform(m)
    points = [(v.x, v.y) for v in p.flattening(FLAT)]
    return points


def shapes_of(entity, m, shapes, texts):
    t = entity.dxftype()
    if entity.dxf.get("invisible", 0):
        return
    if t == "INSERT":
        inner = entity.matrix44()
        whole = inner if m is None else inner * m
        for child in entity.block():
            if child.dxftype() != "ATTDEF":
                shapes_of(child, whole, shapes, texts)
        for attrib in entity.attribs:
            if not attrib.dxf.flags & 1:
                texts.append(attrib.plain_text())
        return
    if t in ("TEXT", "ATTDEF"):
        if t == "ATTDEF" and m is not None:
            return
        texts.append(entity.dxf.tag if t == "ATTDEF" else entity.plain_text())
        return
    if t == "MTEXT":
        texts.append(entity.plain_text(fast=False))
        return
    if t == "HATCH":
        for p in ezpath.from_hatch(entity):
            shapes.append(flat(p, m))
        return
    if t in ("LINE", "LWPOLYLINE", "POLYLINE", "CIRCLE", "ARC", "ELLIPSE", "SPLINE"):
        shapes.append(flat(ezpath.make_path(entity), m))


def distances(points, shapes):
    """The distance of each point to the nearest line of the shapes."""
    segments = []
    for s in shapes:
        a = np.array(s if len(s) > 1 else s * 2, dtype=float)
        segments.append(np.stack([a[:-1], a[1:]], axis=1))
    if not segments or not points:
        return np.full(len(points), math.inf)
    seg = np.concatenate(segments)
    a, b = seg[:, 0, :], seg[:, 1, :]
    d = b - a
    length2 = np.maximum((d * d).sum(axis=1), 1e-30)
    result = []
    for p in np.array(points, dtype=float):
        t = np.clip(((p - a) * d).sum(axis=1) / length2, 0.0, 1.0)
        q = a + d * t[:, None]
        result.append(np.sqrt(((q - p) ** 2).sum(axis=1)).min())
    return np.array(result)


def check(file, drawn_file):
    doc = ezdxf.readfile(file)
    auditor = doc.audit()
    print("audit", len(auditor.errors))
    for error in auditor.errors:
        print("fault audit:", error.message)
    msp = doc.modelspace()
    for kind, n in sorted(Counter(e.dxftype() for e in msp).items()):
        print("kind", kind, n)
    shapes, texts = [], []
    for e in msp:
        shapes_of(e, None, shapes, texts)
    drawn, drawn_texts = [], []
    with open(drawn_file, encoding="utf-8") as f:
        for line in f:
            kind, _, rest = line.rstrip("\n").partition(" ")
            if kind == "text":
                drawn_texts.append(rest.replace("\\n", "\n"))
            elif kind in ("path", "loop"):
                v = [float(x) for x in rest.split()]
                points = list(zip(v[0::2], v[1::2]))
                if kind == "loop":
                    points.append(points[0])
                drawn.append(points)
    ours = [p for s in drawn for p in s]
    theirs = [p for s in shapes for p in s]
    for name, points, against in (("ezdxf's", theirs, drawn), ("the engine's", ours, shapes)):
        d = distances(points, against)
        far = d > TOLERANCE * 1.0001
        if far.any():
            worst = int(d.argmax())
            print("fault %d of %s points lie off the other drawing by up to %.4f (at %.3f %.3f)" %
                  (int(far.sum()), name, d[worst], points[worst][0], points[worst][1]))
    if sorted(texts) != sorted(drawn_texts):
        print("fault texts differ: ezdxf %r, engine %r" % (sorted(texts), sorted(drawn_texts)))


def anchors(file):
    doc = ezdxf.readfile(file)
    msp = doc.modelspace()
    for mtext in list(msp.query("MTEXT")):
        at = mtext.dxf.insert.x
        before = set(e.dxf.handle for e in msp)
        with MTextExplode(msp) as explode:
            explode.explode(mtext)
        for line in msp.query("TEXT"):
            if line.dxf.handle in before:
                continue
            box = bbox.extents([line], fast=False)
            across = (at - box.extmin.x) / (box.extmax.x - box.extmin.x)
            print("line %s %.6f %.6f" % (line.dxf.text, across, line.dxf.insert.y))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "anchors":
        anchors(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3])
