/*
 * Stores the light slots and the ambient colour, calling Touch() when the ambient colour really
 * changes or everything is reset.
 */
#include "OglCoreBackend/Gl3LightTable.h"

namespace Trivet3D
{
	Gl3LightTable::Gl3LightTable()
		: m_clAmbient( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_uiGeneration( 1 )
	{
	}

	// An index outside 0 to SlotCount - 1 gives null. Handing out the pointer does not call
	// Touch().
	Gl3LightTable::Light * Gl3LightTable::GetLight( int p_iSlot )
	{
		return p_iSlot >= 0 && p_iSlot < SlotCount ? &m_arrayLights[std::size_t( p_iSlot )] : nullptr;
	}

	Gl3LightTable::Light const * Gl3LightTable::GetLight( int p_iSlot )const
	{
		return p_iSlot >= 0 && p_iSlot < SlotCount ? &m_arrayLights[std::size_t( p_iSlot )] : nullptr;
	}

	void Gl3LightTable::SetAmbient( Trivet::Math::Colour const & p_clColour )
	{
		if ( !( p_clColour == m_clAmbient ) )
		{
			m_clAmbient = p_clColour;
			Touch();
		}
	}

	void Gl3LightTable::Reset()
	{
		m_arrayLights = std::array< Light, SlotCount >();
		m_clAmbient = Trivet::Math::Colour( 0.0f, 0.0f, 0.0f, 0.0f );
		Touch();
	}
}
