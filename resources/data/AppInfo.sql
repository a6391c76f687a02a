-- Software information shown in the main window title and the About box.
insert into AppInfo (SoftName, Version, EmitDate) values
  ('Quendal报价管理软件', '2.0', '2026-12-01');
