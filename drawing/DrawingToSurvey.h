#pragma once
// The drawing turned into survey data: the points, lines, polylines, arcs and
// block inserts of a drawing (or of the selection "CLICK") become raw rows and
// a feature tree, one line feature per layer (named after the layer, in capitals)
// for its lines and polylines, one string each, and one point feature per layer
// (the layer + "-PTS") for its points and inserts, in one point group. Arcs are
// first approximated by polylines on their layer. The raw grid gets the row
// "CADLOAD" and then one row per point or vertex whose point id is its own row
// number; each place comes once, however many entities draw it (a point's
// marker, its symbol and a line through it). Missing features are added to the
// project's feature library.
//
// Also here: entities draped onto the surface model, level texts made points,
// symbols swapped for their 3D versions, a curved entity approximated by a
// polyline, and the "$" placeholder of a text found.
#include <functional>
#include <set>
#include <string>

#include "SurveyRows.h"

class CadEntitiesPort;
class frmLib;
class TreeStore;

namespace cadengine {
class Document;
class Entity;
class SelectionSet;
} // namespace cadengine

namespace drawing {

inline constexpr const char* kCadLoadKind = "CADLOAD";
inline constexpr const char* kPointFeatureSuffix = "-PTS";

struct DrawingToSurveyHooks {
    std::function<void()> redrawAll;                         // the reprocess stage that redraws everything
    std::function<void(const std::string& line)> feedback;   // the command line
    std::function<double(double x, double y)> modelLevel;    // -9999 or less off the model
    std::function<std::string(const std::string&)> symbol3D; // the 3D drawing of a symbol ("" when none)
};

class DrawingToSurvey {
public:
    DrawingToSurvey(frmGrids& grids, frmLib& library, CadEntitiesPort& cad, DrawingToSurveyHooks hooks);
    DrawingToSurveyHooks& Hooks() { return hooks_; }

    // With warn, a project holding raw rows or features asks first; declined,
    // nothing changes. The surface model of the survey replaced goes with it.
    // Returns the raw row count afterwards (0 when declined).
    int loadCADasFeatures(bool warn);
    // Polyline vertices take the model level where the model has one.
    void drapeCADoverDTM();
    // A point at the level of each numeric text; the number of points made.
    int textto3D();
    void Add3DSymbols(bool on);
    // A polyline through min(length / segment, 20) segments (20 when that is 0)
    // on the entity's layer and colour; the original deleted without keep.
    std::string ExplodeFig(const std::string& handle, bool keep, const std::string& segment);
    // The placeholder from the key to the next "$" (inclusive), "" when absent.
    static std::string GetDollarValue(const std::string& text, const std::string& key);

private:
    cadengine::Document* document() const;
    void removeReplacedSurveysModel();
    void loadLayer(const std::string& layer, int& i, int& j);
    void loadPoints(const std::string& feature, const std::vector<cadengine::Entity*>& entities, int& i,
                    int& j);
    void loadLines(const std::string& feature, const std::vector<cadengine::Entity*>& entities, int& i,
                   int& j);
    std::vector<cadengine::Entity*> onLayer(const std::string& layer, const std::vector<int>& kinds) const;
    void AddAsRaw(int i, const std::string& code, const Point& p);
    void CreateBlankFeature(int row, int i);
    int AddANewFeatureType(const std::string& feature, const std::string& featureType);
    void counted(int i, int& j);
    void feedback(const std::string& line) const;

    frmGrids& grids_;
    frmLib& library_;
    CadEntitiesPort& cad_;
    DrawingToSurveyHooks hooks_;
    cadengine::SelectionSet* limit_ = nullptr;   // the selection the load is limited to
    TreeStore* tree_ = nullptr;                  // during a load
    std::set<const cadengine::Entity*> repeats_; // during a load: entities repeating a point another gives
    int idColumn_ = -1, codeColumn_ = -1, xyzColumn_ = -1;
};

} // namespace drawing
