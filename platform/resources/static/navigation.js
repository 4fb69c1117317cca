// The ways back into the console that pages call on their top window. Every page that can be that window loads this.
const go = (page) => window.top.location.assign(`/admin/${page}`);

Object.assign(window, {
  goReports: () => go("home"),
  goEvent: (id) => go(`admin.dkp?page=event&id=${encodeURIComponent(id)}`),
  goUniverses: () => go("admin.dkp?page=universes"),
  goConnections: () => go("admin.dkp?page=connections"),
  goOLAPConnections: () => go("admin.dkp?page=olap_connections"),
});
