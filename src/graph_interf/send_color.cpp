// xgsendcol and xg_send_color.
#include "graph_interf/xg.hpp"
#include "graph_interf/xg_additions.hpp"

namespace xg {

void xgsendcol(const int& index, const int& ir, const int& ib, const int& ig) { xg_send_color(index, ir, ig, ib); }

void xg_send_color(int index, int /*ir*/, int /*ig*/, int /*ib*/) { xg_set_color(index); }

}  // namespace xg
