-- Data-clearing actions, in the order the clearing window lists them. The quotation
-- data (the demo project among it) is ticked; master data only on request.
-- Operators, grid layouts, formulas, rate sets and postal areas are never offered.
insert into ClearData (Action, F_Flag, SQL) values
  ('清除工程资料', true, 'delete from T_Proj'),
  ('清除报价项目资料', true, 'delete from T_Bill'),
  ('清除项目货物明细', true, 'delete from T_BillDetail'),
  ('清除项目附加费用', true, 'delete from T_PlusCharge'),
  ('清除货物资料', false, 'delete from T_Goods'),
  ('清除往来资料', false, 'delete from T_Cout'),
  ('清除壳体资料', false, 'delete from T_KeTi'),
  ('清除货物类别', false, 'delete from Sort where Type = ''Goods'''),
  ('清除往来类别', false, 'delete from Sort where Type = ''Cout'''),
  ('清除工程类别', false, 'delete from Sort where Type = ''Proj'''),
  ('清除壳体类别', false, 'delete from Sort where Type = ''KeTi'''),
  ('清除员工资料', false, 'delete from Other where Type = ''员工资料'''),
  ('清除部门资料', false, 'delete from Other where Type = ''部门资料'''),
  ('清除企业资料', false, 'delete from Company');
