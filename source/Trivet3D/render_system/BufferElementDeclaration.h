#pragma once

#include <cstdint>

namespace Trivet3D
{
	//! What a vertex element is for.
	typedef enum : int
	{
		eUsagePosition = 0,
		eUsageNormal = 1,
		eUsageTangent = 2,
		eUsageDiffuse = 3,
		eUsageTexCoords0 = 4,
		eUsageTexCoords1 = 5,
		eUsageTexCoords2 = 6,
		eUsageTexCoords3 = 7,
	} eELEMENT_USAGE;

	//! How many values of which type a vertex element holds.
	typedef enum : int
	{
		eType1Float = 0,
		eType2Floats = 1,
		eType3Floats = 2,
		eType4Floats = 3,
		//! Four unsigned bytes.
		eTypeColour = 4,
	} eELEMENT_TYPE;

	//! One element of a vertex layout: four 32-bit fields, the offset computed by BufferDeclaration.
	struct BufferElementDeclaration
	{
		//! Stream index; 0 in every layout of the engine.
		uint32_t m_uiStream;
		eELEMENT_USAGE m_eUsage;
		eELEMENT_TYPE m_eDataType;
		//! Byte offset of the element inside one record.
		uint32_t m_uiOffset;
	};

	static_assert( sizeof( BufferElementDeclaration ) == 16, "four 32-bit fields" );

	//! Bytes of one element of the type: 4, 8, 12, 16 or 4 (colour); 0 for a value outside the enumeration.
	constexpr uint32_t GetElementTypeSize( eELEMENT_TYPE p_eType )
	{
		switch ( p_eType )
		{
		case eType1Float:
			return 4;
		case eType2Floats:
			return 8;
		case eType3Floats:
			return 12;
		case eType4Floats:
			return 16;
		case eTypeColour:
			return 4;
		default:
			return 0;
		}
	}
}
