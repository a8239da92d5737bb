/*
 * Stores the eight light slots and the ambient colour for the shader programs, and counts the
 * changes made to them. Writing values equal to the stored ones leaves the count alone, so a
 * program that is up to date skips its upload. Slots out of range are ignored.
 */
#include "D3d9Backend/Dx9LightTable.h"

#include <algorithm>

namespace Trivet3D
{
	// Starting at 1 makes a program that holds generation 0 upload on its first ApplyTo.
	Dx9LightTable::Dx9LightTable()
		: m_ambient{ 0.0f, 0.0f, 0.0f, 0.0f }
		, m_uiGeneration( 1 )
	{
	}

	Dx9LightTable::Light const * Dx9LightTable::GetLight( int p_iSlot )const
	{
		return p_iSlot >= 0 && p_iSlot < SlotCount ? &m_arrayLights[std::size_t( p_iSlot )] : nullptr;
	}

	void Dx9LightTable::SetLight( int p_iSlot, Light const & p_light )
	{
		if ( p_iSlot >= 0 && p_iSlot < SlotCount && !( m_arrayLights[std::size_t( p_iSlot )] == p_light ) )
		{
			m_arrayLights[std::size_t( p_iSlot )] = p_light;
			++m_uiGeneration;
		}
	}

	void Dx9LightTable::SwitchOff( int p_iSlot )
	{
		if ( p_iSlot >= 0 && p_iSlot < SlotCount && m_arrayLights[std::size_t( p_iSlot )].m_bOn )
		{
			m_arrayLights[std::size_t( p_iSlot )].m_bOn = false;
			++m_uiGeneration;
		}
	}

	void Dx9LightTable::SetAmbient( float const * p_pColour )
	{
		if ( p_pColour && !std::equal( m_ambient.begin(), m_ambient.end(), p_pColour ) )
		{
			std::copy( p_pColour, p_pColour + 4, m_ambient.begin() );
			++m_uiGeneration;
		}
	}

	void Dx9LightTable::Reset()
	{
		m_arrayLights = std::array< Light, SlotCount >();
		m_ambient = { 0.0f, 0.0f, 0.0f, 0.0f };
		// The count goes on rising rather than restarting, or a program could hold an old number
		// that matches again.
		++m_uiGeneration;
	}
}
