<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ReportDesigner</name>
    <message><source>Text</source><translation>文本</translation></message>
    <message><source>Image</source><translation>图片</translation></message>
    <message><source>Label</source><translation>标签</translation></message>
    <message><source>Field</source><translation>字段</translation></message>
    <message><source>Check box</source><translation>复选框</translation></message>
    <message><source>Line</source><translation>直线</translation></message>
    <message><source>&amp;Delete</source><translation>删除(&amp;D)</translation></message>
</context>
<context>
    <name>KReportDesigner</name>
    <message><source>Portrait</source><translation>纵向</translation></message>
    <message><source>Landscape</source><translation>横向</translation></message>
    <message><source>Raise</source><translation>置于顶层</translation></message>
    <message><source>Lower</source><translation>置于底层</translation></message>
</context>
</TS>
