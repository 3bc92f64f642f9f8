// Late-bound calls of the widget: one table row per dispatch identifier and kind, made from the
// member list. Names and file names travel as UTF-8, colours as the bits of an int32.
#include "PlotaraDispatch.h"

#include <QString>

#include "plotara/IPlotaraMembers.h"

namespace trovik {

namespace automation {

template <>
struct Marshal<std::u16string> {
    static constexpr ParamType type = ParamType::String;
    static std::u16string From(const Variant& v) {
        return QString::fromStdString(Text(v)).toStdU16String();
    }
    static void To(std::vector<Variant>& out, const std::u16string& text) {
        out.emplace_back(QString::fromStdU16String(text).toStdString());
    }
};

}  // namespace automation

namespace plotara {

namespace {

using Interface = IPlotara;
using DispId = PlotaraDispId;

TROVIK_CHECK_MEMBER_LIST(TROVIK_IPLOTARA_MEMBERS);

const PlotaraMember kMembers[] = {TROVIK_DISPATCH_ROWS(TROVIK_IPLOTARA_MEMBERS)};

}  // namespace

std::vector<Variant> InvokeMember(IPlotara& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args) {
    return automation::InvokeFromTable<IPlotara, PlotaraDispId>(kMembers, "IPlotara", target,
                                                                dispid, kind, args);
}

std::span<const PlotaraMember> DispatchTable() {
    return kMembers;
}

}  // namespace plotara

}  // namespace trovik
