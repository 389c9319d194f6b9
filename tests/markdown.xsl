<?xml version="1.0" encoding="UTF-8"?>
<!--
  The blocks of a Markdown document, from the XML that cmark-gfm writes of
  it (cmark-gfm -e table -t xml), in document order, for documents.bash to
  read: each a kind and what it holds, its fields ended by U+E000 and the
  record by U+E001, which no document here has.
    H TEXT          a heading
    P TEXT          a paragraph (a list item's too)
    C TEXT          a code block, whatever its fence or indent
    T ID CELL...    a row of the table ID, its heading row first
  Text is a block's words: a `code` span in backquotes, a line break a
  space, other inline markup (emphasis, links) as its text.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:m="http://commonmark.org/xml/1.0">
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:for-each select="//m:heading | //m:paragraph | //m:code_block | //m:table_header | //m:table_row">
      <xsl:choose>
        <xsl:when test="self::m:code_block">
          <xsl:text>C&#xE000;</xsl:text>
          <xsl:value-of select="."/>
          <xsl:text>&#xE000;</xsl:text>
        </xsl:when>
        <xsl:when test="self::m:table_header or self::m:table_row">
          <xsl:text>T&#xE000;</xsl:text>
          <xsl:value-of select="generate-id(..)"/>
          <xsl:text>&#xE000;</xsl:text>
          <xsl:for-each select="m:table_cell">
            <xsl:apply-templates mode="inline"/>
            <xsl:text>&#xE000;</xsl:text>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="substring('HP', 1 + count(self::m:paragraph), 1)"/>
          <xsl:text>&#xE000;</xsl:text>
          <xsl:apply-templates mode="inline"/>
          <xsl:text>&#xE000;</xsl:text>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:text>&#xE001;</xsl:text>
    </xsl:for-each>
  </xsl:template>

  <!-- Inline content, as its words. -->
  <xsl:template match="m:code" mode="inline">
    <xsl:text>`</xsl:text><xsl:value-of select="."/><xsl:text>`</xsl:text>
  </xsl:template>
  <xsl:template match="m:softbreak | m:linebreak" mode="inline">
    <xsl:text> </xsl:text>
  </xsl:template>
  <xsl:template match="m:text | m:html_inline" mode="inline">
    <xsl:value-of select="."/>
  </xsl:template>
  <xsl:template match="*" mode="inline">
    <xsl:apply-templates mode="inline"/>
  </xsl:template>
  <!-- The blanks that lay the XML out. -->
  <xsl:template match="text()" mode="inline"/>
</xsl:stylesheet>
