-- A demo project with one bill: its lines, and its charge sheet as the default
-- formulas and rates calculate it (line total 20714, enclosure 4200).
insert into T_Proj (MasterProjID, MasterProjName, MasterProjType, ProjDate, Remark) values
  ('PJ-00001', '滨江花园住宅小区10kV配电工程', '0201', '2026-12-01T09:00:00', '演示工程');

insert into T_Bill (BillCode, MasterProjID, MasterProjName, ProjName, ProjModel, ProjCode, PinNo, PicNo, Amount, Units, Parameter, Cost, Files, Tmemo, ProjDate, Maker, Auditer, CoutName, CoutPrincipal, CoutTel, CoutFax) values
  ('PQ-2026-12-01-0001', 'PJ-00001', '滨江花园住宅小区10kV配电工程', '1#低压进线柜', 'GCS', 'AA1', '1AA1', 'DQ-01', 1, '面', 1, 36777.69375, null, '0.4kV进线，带电压电流测量', '2026-12-01T09:30:00', '王芳', '张伟', '示例置业发展有限公司', '赵明', '021-58880001', '021-58880002');

insert into T_BillDetail (BillCode, GoodsName, GoodsSpec, Units, InPrice, OutPrice, Amount) values
  ('PQ-2026-12-01-0001', '框架断路器', 'DW45-2000/3P 1600A 抽屉式 智能型', '台', 9600, 12800, 1),
  ('PQ-2026-12-01-0001', '电流互感器', 'LMK-0.66 1500/5 0.5级', '只', 160, 220, 3),
  ('PQ-2026-12-01-0001', '多功能电力仪表', 'PD194E-9S4 三相 3×380V 3×1.5(6)A RS485', '块', 420, 620, 1),
  ('PQ-2026-12-01-0001', '电流表', '42L6-A 1500/5A', '只', 28, 45, 3),
  ('PQ-2026-12-01-0001', '电压表', '42L6-V 0-450V', '只', 28, 45, 1),
  ('PQ-2026-12-01-0001', '万能转换开关', 'LW5D-16 电压换相 YH5/3', '只', 36, 55, 1),
  ('PQ-2026-12-01-0001', '指示灯', 'AD16-22D/S AC220V 红色', '只', 4.5, 8, 3),
  ('PQ-2026-12-01-0001', '铜排', 'TMY-80×8 5.70kg/m', '米', 405, 510, 12.5);

insert into T_PlusCharge (BillCode, PP2, PP3, PP6, PP7, PP9, PP10, KeTi, ProjCost, PP2Money, PP3Money, PP4Money, PP5Money, PP6Money, PP7Money, PP8Money, PP9Money, PP10Money, PP11Money) values
  ('PQ-2026-12-01-0001', 0.05, 0.1, 0.02, 0.03, 0.08, 0.17, 'GCS低压抽出式开关柜柜体 / GCS-02 / 800×800×2200', 20714, 1035.7, 2071.4, 4200, 28021.100000000002, 560.422, 840.6329999999999, 29422.155, 2353.7724, 5001.76635, 36777.69375);
