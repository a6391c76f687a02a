-- Our own company profile, to be replaced by the user in 企业资料.
insert into Company (Name, EnName, Contact, EnContact, Address, EnAddress, Zip, Tel, Fax, Email, HomePage) values
  ('示例电气成套设备有限公司', 'Example Electrical Switchgear Co., Ltd.', '张伟', 'Zhang Wei', '江苏省南京市江宁区示例路88号', 'No. 88 Example Road, Jiangning District, Nanjing, Jiangsu, China', '211100', '025-52100000', '025-52100001', 'sales@example.com', 'www.example.com');
