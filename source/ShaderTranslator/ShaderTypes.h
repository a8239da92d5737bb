#pragma once

#include <map>
#include <string>
#include <vector>

namespace Trivet
{
	namespace Shader
	{
		//! The source language: Cg gets a prelude for the types HLSL lacks.
		enum class eLANGUAGE
		{
			eHLSL,
			eCG,
		};

		enum class eSTAGE
		{
			eVERTEX,
			eFRAGMENT,
			eGEOMETRY,
		};

		//! The scalar type of a uniform's components.
		enum class eBASE_TYPE
		{
			eFLOAT,
			eDOUBLE,
			eINT,
			//! Also a bool: uniform blocks hold bools as unsigned integers.
			eUINT,
			eSAMPLER,
		};

		//! What a translation is asked for.
		struct TranslatorOptions
		{
			eLANGUAGE m_eLanguage = eLANGUAGE::eCG;
			eSTAGE m_eStage = eSTAGE::eVERTEX;
			//! The entry point; empty means "main".
			std::string m_strEntry;
			//! 330 or 450: the GLSL version of the running context.
			unsigned m_uiGlslVersion = 450;
			//! The GLSL goes into a separable program of one stage (it redeclares gl_PerVertex).
			bool m_bSeparable = true;
			//! Direct3D's clip-space depth (0 to w) rewritten to OpenGL's (-w to w); for Direct3D 9 HLSL only.
			bool m_bClipSpaceFixup = false;
			//! Names given to vertex inputs by semantic (upper case, with its index: "POSITION0", "TEXCOORD0").
			std::map< std::string, std::string > m_mapInputNames;
		};

		//! One uniform value as the source names it, and where the GLSL keeps it.
		/*!
		Struct members and array-of-struct elements are flattened to one entry each ("light.colour",
		"lights[1].colour"). Rows and columns are the source's (a float3x4 has 3 rows); a matrix is
		uploaded with its rows given in row order, which is the column order of the GLSL matrix.
		*/
		struct UniformInfo
		{
			//! The source's name ("tint", "light.colour").
			std::string m_strName;
			//! The name glGetUniformLocation takes ("_v0.tint").
			std::string m_strLocation;
			eBASE_TYPE m_eType = eBASE_TYPE::eFLOAT;
			unsigned m_uiRows = 1;
			unsigned m_uiColumns = 1;
			//! 0 for a single value, else the number of elements.
			unsigned m_uiArraySize = 0;
			//! The source packs the matrix row_major (HLSL and Cg pack column_major unless told); the upload
			//! is the same either way: the source's rows in order.
			bool m_bRowMajor = false;
			//! For a sampler: the texture unit it takes (its register, or its place among the samplers).
			int m_iUnit = -1;
		};

		//! A stage input or output, matched with the other stages by its semantic.
		struct StageVariable
		{
			//! Upper case, with the index ("TEXCOORD0", "COLOR0", "POSITION0").
			std::string m_strSemantic;
			//! Its GLSL name; empty for a built-in (gl_Position, gl_FragDepth).
			std::string m_strName;
			//! Its GLSL location; -1 for a built-in.
			int m_iLocation = -1;
			unsigned m_uiComponents = 4;
		};

		//! A translated stage.
		struct TranslatedShader
		{
			std::string m_strGlsl;
			std::vector< UniformInfo > m_arrayUniforms;
			std::vector< StageVariable > m_arrayInputs;
			std::vector< StageVariable > m_arrayOutputs;

			//! The uniform of that source name, or null.
			UniformInfo const * FindUniform( std::string const & p_strName )const;
		};
	}
}
