/*
 * Holds the light slots, the ambient colour and the generation that programs compare before
 * uploading. SetAmbient and Reset raise the generation themselves; code that writes through
 * GetLight's pointer must call Touch afterwards.
 */
#include "GlCommon/GlLightTable.h"

namespace Trivet3D
{
	GlLightTable::GlLightTable()
		: m_clAmbient( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_uiGeneration( 1 )
	{
	}

	GlLightTable::Light * GlLightTable::GetLight( int p_iSlot )
	{
		return p_iSlot >= 0 && p_iSlot < SlotCount ? &m_arrayLights[std::size_t( p_iSlot )] : nullptr;
	}

	GlLightTable::Light const * GlLightTable::GetLight( int p_iSlot )const
	{
		return p_iSlot >= 0 && p_iSlot < SlotCount ? &m_arrayLights[std::size_t( p_iSlot )] : nullptr;
	}

	void GlLightTable::SetAmbient( Trivet::Math::Colour const & p_clColour )
	{
		// Setting the same colour again leaves the generation alone, so it causes no upload.
		if ( !( p_clColour == m_clAmbient ) )
		{
			m_clAmbient = p_clColour;
			Touch();
		}
	}

	void GlLightTable::Reset()
	{
		m_arrayLights = std::array< Light, SlotCount >();
		m_clAmbient = Trivet::Math::Colour( 0.0f, 0.0f, 0.0f, 0.0f );
		Touch();
	}
}
