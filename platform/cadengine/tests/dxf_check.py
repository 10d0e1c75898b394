"""Independent DXF reader for the drawing engine tests (ezdxf).

audit FILE  reads FILE, audits it and prints, one fact a line:
            "errors N", "fixes N" (what the audit had to repair), "error TEXT",
            "insunits N", "class NAME" (declared in the CLASSES section),
            "lwflags N" (per LWPOLYLINE),
            "tablexdata N" (table entries carrying extended data),
            "layer NAME FLAGS COLOUR", "hatch HANDLE PATTERN SOLID LINES PATHS
            SOURCE SCALE ANGLE" (per model-space HATCH), "count TYPE LAYER N" (model space), "paper LAYOUT TYPE N" (paper
            layouts), "first HANDLE X Y Z" (first point
            of each model-space entity), "block NAME N" (entities per block).
world FILE  reads FILE and prints "world HANDLE X Y Z" for each model-space
            entity: its first point in world coordinates (object coordinates of
            planar entities converted by the reader's own arbitrary-axis rule),
            "bulge HANDLE B" per vertex of a polyline as seen from above,
            "widths HANDLE CONSTANT S0 E0 S1 E1 ..." per LWPOLYLINE, "curve
            HANDLE X Y Z" for points of circles (every 45 degrees) and the two
            ends of arcs, in world coordinates, and
            "attrib HANDLE TAG VALUE X Y Z" per attribute of an insert.
make FILE [VERSION]
            writes a drawing (R2000 unless VERSION says R12) with every kind the
            engine reads that the version has, and prints the same facts for it.
"""
import sys
from collections import Counter

import ezdxf
from ezdxf.math import Vec3


def first_point(e):
    t = e.dxftype()
    if t in ("LINE", "POINT"):
        return e.dxf.start if t == "LINE" else e.dxf.location
    if t == "LWPOLYLINE":
        vertices = list(e.vertices())
        return Vec3(vertices[0][0], vertices[0][1], e.dxf.elevation) if vertices else None
    if t == "POLYLINE":
        points = list(e.points())
        return points[0] if points else None
    if t in ("CIRCLE", "ARC"):
        return e.dxf.center
    if t == "TEXT":
        return e.dxf.align_point if e.dxf.halign or e.dxf.valign else e.dxf.insert
    if t in ("INSERT", "IMAGE"):
        return e.dxf.insert
    if t == "3DFACE":
        return e.dxf.vtx0
    if t == "DIMENSION":
        return e.dxf.defpoint4 if e.dimtype == 5 else e.dxf.defpoint2
    return None


def world_point(e):
    p = first_point(e)
    if p is None:
        return None
    if e.dxftype() in ("CIRCLE", "ARC", "LWPOLYLINE", "TEXT", "INSERT") or (
            e.dxftype() == "POLYLINE" and not e.is_3d_polyline):
        return e.ocs().to_wcs(p)
    return p


def world(doc):
    for e in doc.modelspace():
        p = world_point(e)
        if p is not None:
            print("world", e.dxf.handle, repr(p.x), repr(p.y), repr(p.z))
        mirrored = e.dxf.hasattr("extrusion") and e.dxf.extrusion.z < 0
        if e.dxftype() == "LWPOLYLINE":
            for v in e.get_points("b"):
                print("bulge", e.dxf.handle, repr(-v[0] if mirrored else v[0]))
            widths = [w for v in e.get_points("se") for w in v]
            print("widths", e.dxf.handle, repr(e.dxf.const_width), " ".join(repr(w) for w in widths))
        if e.dxftype() == "ARC":
            for p in (e.start_point, e.end_point):
                print("curve", e.dxf.handle, repr(p.x), repr(p.y), repr(p.z))
        if e.dxftype() == "CIRCLE":
            for p in e.vertices(range(0, 360, 45)):
                print("curve", e.dxf.handle, repr(p.x), repr(p.y), repr(p.z))
        if e.dxftype() == "INSERT":
            for a in e.attribs:
                q = a.ocs().to_wcs(a.dxf.insert)
                print("attrib", e.dxf.handle, a.dxf.tag, a.dxf.text, repr(q.x), repr(q.y), repr(q.z))


def report(doc):
    auditor = doc.audit()
    print("errors", len(auditor.errors))
    for error in auditor.errors:
        print("error", error.message)
    print("fixes", len(auditor.fixes))
    for fix in auditor.fixes:
        print("error", "fixed:", fix.message)
    print("insunits", doc.header.get("$INSUNITS", -1))
    for cls in doc.classes.classes.values():
        print("class", cls.dxf.name)
    msp = doc.modelspace()
    counts = Counter((e.dxftype(), e.dxf.layer) for e in msp)
    for (kind, layer), n in sorted(counts.items()):
        print("count", kind, layer, n)
    for layout in doc.layouts:
        if layout.name != "Model":
            for kind, n in sorted(Counter(e.dxftype() for e in layout).items()):
                print("paper", layout.name, kind, n)
    for e in msp.query("LWPOLYLINE"):
        print("lwflags", e.dxf.flags)
    for layer in doc.layers:
        print("layer", layer.dxf.name, layer.dxf.flags, layer.dxf.color)
    for e in msp.query("HATCH"):
        lines = e.pattern.lines if e.pattern else []
        sources = [h for p in e.paths for h in getattr(p, "source_boundary_objects", [])]
        print("hatch", e.dxf.handle, e.dxf.pattern_name, e.dxf.solid_fill, len(lines), len(e.paths),
              sources[0] if sources else "-", repr(e.dxf.pattern_scale), repr(e.dxf.pattern_angle))
    tables = [doc.layers, doc.linetypes, doc.styles, doc.dimstyles, doc.appids]
    print("tablexdata", sum(1 for t in tables for entry in t if entry.xdata))
    for e in msp:
        p = first_point(e)
        if p is not None:
            print("first", e.dxf.handle, repr(p.x), repr(p.y), repr(p.z))
    for block in doc.blocks:
        if not block.name.startswith("*"):
            print("block", block.name, len(block))


def make(path, version="R2000"):
    doc = ezdxf.new(version)
    r12 = version == "R12"
    doc.layers.new("ROADS", dxfattribs={"color": 1, "linetype": "DASHED"})
    doc.layers.new("SPOT")
    msp = doc.modelspace()
    e0, n0 = 512345.678, 6123456.789
    block = doc.blocks.new("TREE", base_point=(1, 1))
    block.add_circle((1, 1), 0.5)
    block.add_line((1, 0.5), (1, 0))
    msp.add_point((e0, n0, 12.5), dxfattribs={"layer": "SPOT"})
    msp.add_line((e0, n0, 1), (e0 + 10, n0 + 20, 3), dxfattribs={"layer": "ROADS", "color": 3})
    if not r12:
        msp.add_lwpolyline([(e0, n0, 0, 0, 0.5), (e0 + 10, n0), (e0 + 10, n0 + 10)], format="xyseb",
                           close=True, dxfattribs={"layer": "ROADS", "elevation": 5.0})
    msp.add_polyline3d([(e0, n0, 1), (e0 + 5, n0 + 5, 2), (e0 + 9, n0 + 3, 1.5)])
    msp.add_polyline2d([(e0, n0 + 50), (e0 + 5, n0 + 55)], dxfattribs={"layer": "ROADS"})
    msp.add_text("Label 1", dxfattribs={"height": 2.5, "rotation": 30, "layer": "SPOT"}).set_pos(
        (e0 + 3, n0 + 4), align="MIDDLE_CENTER")
    msp.add_text("Plain", dxfattribs={"insert": (e0 + 8, n0 + 9), "height": 1.0})
    msp.add_blockref("TREE", (e0 + 20, n0 + 20), dxfattribs={"xscale": 2, "yscale": 3, "rotation": 45})
    msp.add_circle((e0 - 5, n0 - 5, 1), 3.25)
    msp.add_arc((e0 - 10, n0), 4, 15, 145)
    msp.add_3dface([(e0, n0, 1), (e0 + 1, n0, 2), (e0, n0 + 1, 3)])
    msp.add_linear_dim(base=(e0 + 5, n0 - 3), p1=(e0, n0), p2=(e0 + 10, n0)).render()
    if not r12:
        image_def = doc.add_image_def("aerial.jpg", size_in_pixel=(800, 600))
        msp.add_image(image_def, (e0 - 50, n0 - 50), size_in_units=(40, 30))
        msp.add_angular_dim_3p(base=(e0 + 5, n0 + 5), center=(e0, n0), p1=(e0 + 10, n0),
                               p2=(e0, n0 + 10)).render()
        msp.add_mtext("a note", dxfattribs={"insert": (e0, n0)})
    doc.saveas(path)
    report(ezdxf.readfile(path))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(*sys.argv[2:])
    elif sys.argv[1] == "world":
        world(ezdxf.readfile(sys.argv[2]))
    else:
        report(ezdxf.readfile(sys.argv[2]))
