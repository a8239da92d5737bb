#pragma once

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/Buffer3D.h"
#include "Trivet3D/render_system/PrimitiveType.h"

#include "trivetutils/PixelFormat.h"

#include <cstdint>

namespace Trivet3D
{
	//! Translations from the engine's enumerations to OpenGL constants.
	/*!
	Every lookup takes an engine value and answers the OpenGL value of its row. A value outside the
	enumeration (a corrupt material file, a stray editor value) logs an error naming the table and the
	value, and answers the table's first row.
	*/
	class GlEnum
	{
	public:
		//! Client format, internal format and component type of a pixel format.
		struct PixelFormat
		{
			uint32_t m_uiFormat;
			uint32_t m_uiInternal;
			uint32_t m_uiType;
		};

	public:
		static uint32_t GetPrimitiveType( ePRIMITIVE_TYPE p_eType );
		//! Mode 0 is no mode; it answers GL_REPLACE, the engine's default mode.
		static uint32_t GetTextureEnvMode( TextureEnvironment::eMODE p_eMode );
		static uint32_t GetRgbCombination( TextureEnvironment::eRGB_COMBINATION p_eCombination );
		static uint32_t GetRgbOperand( TextureEnvironment::eRGB_OPERAND p_eOperand );
		static uint32_t GetAlphaCombination( TextureEnvironment::eALPHA_COMBINATION p_eCombination );
		static uint32_t GetAlphaOperand( TextureEnvironment::eALPHA_OPERAND p_eOperand );
		//! "texture" answers 1: the renderer names GL_TEXTURE0 + the texture index instead.
		static uint32_t GetTextureSource( TextureEnvironment::eCOMBINATION_SOURCE p_eSource );
		static uint32_t GetTextureDimension( TextureUnit::eDIMENSION p_eDimension );
		static uint32_t GetComparisonFunc( TextureUnit::eALPHA_FUNC p_eFunc );
		static uint32_t GetWrapMode( TextureUnit::eWRAP_MODE p_eMode );
		//! Anisotropic filtering answers GL_LINEAR, like linear.
		static uint32_t GetInterpolationMode( TextureUnit::eINTERPOLATION_MODE p_eMode );
		static uint32_t GetTextureArgument( TextureUnit::eTEXTURE_ARGUMENT p_eArgument );
		//! Mode "none" answers 0: it means no combiner.
		static uint32_t GetTextureRgbMode( TextureUnit::eTEXTURE_RGB_MODE p_eMode );
		static uint32_t GetTextureAlphaMode( TextureUnit::eTEXTURE_ALPHA_MODE p_eMode );
		//! "none" answers 0 (no blending); the renderers tell it from "zero" (GL_ZERO, also 0) by the engine value.
		static uint32_t GetSrcBlendFactor( Pass::eSRC_BLEND_FACTOR p_eFactor );
		static uint32_t GetDstBlendFactor( Pass::eDST_BLEND_FACTOR p_eFactor );
		//! The compressed rows have component type 0.
		static PixelFormat const & GetPixelFormat( Trivet::Resources::ePIXEL_FORMAT p_eFormat );
		//! Bit 1 gives GL_WRITE_ONLY (it wins over bit 0), bit 0 GL_READ_ONLY, neither GL_READ_WRITE.
		static uint32_t GetLockFlags( unsigned int p_uiFlags );
		//! Bit 1 gives GL_DYNAMIC_DRAW, otherwise GL_STATIC_DRAW.
		static uint32_t GetBufferUsage( eBUFFER_MODE p_eMode );
	};
}
