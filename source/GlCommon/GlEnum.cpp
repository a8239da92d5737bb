/*
 * Translates engine enumerations into OpenGL constants through constant tables indexed by the
 * engine value. The public lookups pass their table and its name to one checked template, which
 * logs a bad value and falls back to row 0. Two functions at the end work on flag bits instead and
 * need no table. Nothing here calls OpenGL, so no context has to be current.
 */
#include "GlCommon/GlEnum.h"

#include "Trivet3D/main/Logger.h"

#include <GL/glew.h>

using namespace Trivet::Resources;

namespace Trivet3D
{
	namespace
	{
		// The rows of this and the following tables must stay in the order of their engine
		// enumeration, since the value is the index. A value inserted in an enumeration needs a
		// row inserted at the same place.
		uint32_t const PrimitiveTypes[] = { GL_TRIANGLES, GL_LINES, GL_POINTS, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP };
		// Row 0 is not a mode: the engine's default, replace.
		uint32_t const TextureEnvModes[] = { GL_REPLACE, GL_REPLACE, GL_MODULATE, GL_BLEND, GL_ADD, GL_COMBINE };
		// The RGB and alpha tables part at row 5, because the two dot products exist only for RGB:
		// value 5 is GL_DOT3_RGB here but GL_INTERPOLATE for alpha.
		uint32_t const RgbCombinations[] = { GL_REPLACE, GL_REPLACE, GL_MODULATE, GL_ADD, GL_ADD_SIGNED, GL_DOT3_RGB, GL_DOT3_RGBA, GL_INTERPOLATE };
		uint32_t const RgbOperands[] = { GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
		uint32_t const AlphaCombinations[] = { GL_REPLACE, GL_REPLACE, GL_MODULATE, GL_ADD, GL_ADD_SIGNED, GL_INTERPOLATE };
		// Only two rows, as the alpha combiner cannot take a colour as operand.
		uint32_t const AlphaOperands[] = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
		uint32_t const TextureSources[] = { 1, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR, GL_PREVIOUS };
		uint32_t const TextureDimensions[] = { GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D };
		// This order differs from OpenGL's own numbering, so the table cannot be replaced by
		// adding an offset. Row 0 makes a bad value pass every comparison.
		uint32_t const ComparisonFuncs[] = { GL_ALWAYS, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_GEQUAL, GL_GREATER, GL_NEVER };
		uint32_t const WrapModes[] = { GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE };
		uint32_t const InterpolationModes[] = { GL_NEAREST, GL_LINEAR, GL_LINEAR };
		uint32_t const TextureArguments[] = { GL_PRIMARY_COLOR, GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT };
		uint32_t const TextureRgbModes[] = { 0, GL_REPLACE, GL_ADD, GL_MODULATE };
		uint32_t const TextureAlphaModes[] = { 0, GL_REPLACE, GL_ADD, GL_MODULATE };
		// Rows 3 and 4 name the destination colour here and the source colour in the next table:
		// each side is scaled by the other's colour.
		uint32_t const SrcBlendFactors[] = { 0, GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE };
		// One row shorter than the source table, which alone has GL_SRC_ALPHA_SATURATE.
		uint32_t const DstBlendFactors[] = { 0, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA };
		// The reversed 16-bit types combined with GL_BGRA put alpha in the top bits and blue in
		// the lowest. The compressed rows need no component type because OpenGL's compressed
		// uploads take none.
		GlEnum::PixelFormat const PixelFormats[] =
		{
			{ GL_LUMINANCE, GL_LUMINANCE4, GL_UNSIGNED_BYTE },
			{ GL_LUMINANCE_ALPHA, GL_LUMINANCE4_ALPHA4, GL_UNSIGNED_BYTE },
			{ GL_LUMINANCE, GL_LUMINANCE8, GL_UNSIGNED_BYTE },
			{ GL_LUMINANCE_ALPHA, GL_LUMINANCE8_ALPHA8, GL_UNSIGNED_BYTE },
			{ GL_BGRA, GL_RGB5_A1, GL_UNSIGNED_SHORT_1_5_5_5_REV },
			{ GL_BGRA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4_REV },
			{ GL_BGR, GL_RGB8, GL_UNSIGNED_BYTE },
			{ GL_BGRA, GL_RGBA8, GL_UNSIGNED_BYTE },
			{ GL_BGR, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0 },
			{ GL_BGRA, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0 },
			{ GL_BGRA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0 },
		};

		// N is deduced from the array, so the bound follows the table when rows are added. For
		// example, primitive type 7 against seven rows logs the range [0, 6] and answers
		// GL_TRIANGLES. The reference points into a table that lives as long as the program.
		template< typename T, std::size_t N >
		T const & Lookup( T const ( & p_table )[N], int p_iValue, char const * p_szTable )
		{
			if ( p_iValue < 0 || std::size_t( p_iValue ) >= N )
			{
				Logger::LogError( "GlEnum :: %s - Value %d out of range [0, %d]", p_szTable, p_iValue, int( N ) - 1 );
				return p_table[0];
			}

			return p_table[p_iValue];
		}
	}

	uint32_t GlEnum::GetPrimitiveType( ePRIMITIVE_TYPE p_eType )
	{
		return Lookup( PrimitiveTypes, p_eType, "GetPrimitiveType" );
	}

	uint32_t GlEnum::GetTextureEnvMode( TextureEnvironment::eMODE p_eMode )
	{
		return Lookup( TextureEnvModes, p_eMode, "GetTextureEnvMode" );
	}

	uint32_t GlEnum::GetRgbCombination( TextureEnvironment::eRGB_COMBINATION p_eCombination )
	{
		return Lookup( RgbCombinations, p_eCombination, "GetRgbCombination" );
	}

	uint32_t GlEnum::GetRgbOperand( TextureEnvironment::eRGB_OPERAND p_eOperand )
	{
		return Lookup( RgbOperands, p_eOperand, "GetRgbOperand" );
	}

	uint32_t GlEnum::GetAlphaCombination( TextureEnvironment::eALPHA_COMBINATION p_eCombination )
	{
		return Lookup( AlphaCombinations, p_eCombination, "GetAlphaCombination" );
	}

	uint32_t GlEnum::GetAlphaOperand( TextureEnvironment::eALPHA_OPERAND p_eOperand )
	{
		return Lookup( AlphaOperands, p_eOperand, "GetAlphaOperand" );
	}

	uint32_t GlEnum::GetTextureSource( TextureEnvironment::eCOMBINATION_SOURCE p_eSource )
	{
		return Lookup( TextureSources, p_eSource, "GetTextureSource" );
	}

	uint32_t GlEnum::GetTextureDimension( TextureUnit::eDIMENSION p_eDimension )
	{
		return Lookup( TextureDimensions, p_eDimension, "GetTextureDimension" );
	}

	uint32_t GlEnum::GetComparisonFunc( TextureUnit::eALPHA_FUNC p_eFunc )
	{
		return Lookup( ComparisonFuncs, p_eFunc, "GetComparisonFunc" );
	}

	uint32_t GlEnum::GetWrapMode( TextureUnit::eWRAP_MODE p_eMode )
	{
		return Lookup( WrapModes, p_eMode, "GetWrapMode" );
	}

	uint32_t GlEnum::GetInterpolationMode( TextureUnit::eINTERPOLATION_MODE p_eMode )
	{
		return Lookup( InterpolationModes, p_eMode, "GetInterpolationMode" );
	}

	uint32_t GlEnum::GetTextureArgument( TextureUnit::eTEXTURE_ARGUMENT p_eArgument )
	{
		return Lookup( TextureArguments, p_eArgument, "GetTextureArgument" );
	}

	// An out-of-range value answers 0, the same as no combiner; the alpha lookup below behaves
	// alike.
	uint32_t GlEnum::GetTextureRgbMode( TextureUnit::eTEXTURE_RGB_MODE p_eMode )
	{
		return Lookup( TextureRgbModes, p_eMode, "GetTextureRgbMode" );
	}

	uint32_t GlEnum::GetTextureAlphaMode( TextureUnit::eTEXTURE_ALPHA_MODE p_eMode )
	{
		return Lookup( TextureAlphaModes, p_eMode, "GetTextureAlphaMode" );
	}

	uint32_t GlEnum::GetSrcBlendFactor( Pass::eSRC_BLEND_FACTOR p_eFactor )
	{
		return Lookup( SrcBlendFactors, p_eFactor, "GetSrcBlendFactor" );
	}

	// Value 9 is valid for the source factor but out of range here, so it is logged and answers 0.
	uint32_t GlEnum::GetDstBlendFactor( Pass::eDST_BLEND_FACTOR p_eFactor )
	{
		return Lookup( DstBlendFactors, p_eFactor, "GetDstBlendFactor" );
	}

	// Callers may keep the reference, as it designates a constant table row and not a temporary.
	GlEnum::PixelFormat const & GlEnum::GetPixelFormat( ePIXEL_FORMAT p_eFormat )
	{
		return Lookup( PixelFormats, p_eFormat, "GetPixelFormat" );
	}

	// The bits are tested from the higher one down: flags 3 give GL_WRITE_ONLY, flags 1
	// GL_READ_ONLY and flags 4 stay GL_READ_WRITE.
	uint32_t GlEnum::GetLockFlags( unsigned int p_uiFlags )
	{
		uint32_t l_uiReturn = GL_READ_WRITE;

		if ( p_uiFlags & 2 )
		{
			l_uiReturn = GL_WRITE_ONLY;
		}
		else if ( p_uiFlags & 1 )
		{
			l_uiReturn = GL_READ_ONLY;
		}

		return l_uiReturn;
	}

	// Only bit 1 counts: modes 2 and 3 are dynamic, modes 0, 1 and 4 static.
	uint32_t GlEnum::GetBufferUsage( eBUFFER_MODE p_eMode )
	{
		return ( p_eMode & 2 ) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
	}
}
