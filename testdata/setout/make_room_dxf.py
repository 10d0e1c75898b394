# Writes room/Hotel-Room101.dxf with ezdxf: a 4 m by 3 m room drawn in
# millimetres (walls as one closed polyline), a WC and a basin block inserted,
# a skirting line. Run once with Debian's python3; the file is kept in the tree.
import ezdxf

doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
wc = doc.blocks.new("WC")
wc.add_circle((0, 0), 200)
basin = doc.blocks.new("BASIN")
basin.add_line((-250, 0), (250, 0))
msp.add_lwpolyline([(0, 0), (4000, 0), (4000, 3000), (0, 3000)], close=True, dxfattribs={"layer": "A-WALL"})
msp.add_blockref("WC", (1000, 2000), dxfattribs={"layer": "FITTINGS", "rotation": 90})
msp.add_blockref("BASIN", (3000, 1000), dxfattribs={"layer": "FITTINGS"})
msp.add_line((0, 100), (4000, 100), dxfattribs={"layer": "SKIRTING"})
doc.saveas("room/Hotel-Room101.dxf")
