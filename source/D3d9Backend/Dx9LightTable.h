#pragma once

#include <array>
#include <cstdint>

namespace Trivet3D
{
	//! The lights of the frame being drawn, by the render system's light index (0 to 7), and the ambient
	//! light: every shader program takes them when it begins, so that each program drawn in a frame is lit
	//! by the lights enabled before it.
	/*!
	Values are in world space, as the scene gives them and as the device's fixed-function lights take
	them: a position's w is 0 for a directional light, whose x, y and z then give the direction its light
	travels; the orientation is the 16 floats of the light's node rotation, in the engine's stored order
	(uploaded as they are, its third row in a shader is the spot's direction); the cut-off is in degrees.
	Each change raises the generation, so that a program uploads only when something changed.
	*/
	class Dx9LightTable
	{
	public:
		static constexpr int SlotCount = 8;

		struct Light
		{
			bool m_bOn = false;
			std::array< float, 4 > m_ambient{ 0.0f, 0.0f, 0.0f, 0.0f };
			std::array< float, 4 > m_diffuse{ 0.0f, 0.0f, 0.0f, 0.0f };
			std::array< float, 4 > m_specular{ 0.0f, 0.0f, 0.0f, 0.0f };
			std::array< float, 4 > m_position{ 0.0f, 0.0f, 0.0f, 0.0f };
			std::array< float, 16 > m_orientation{ 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
			std::array< float, 3 > m_attenuation{ 1.0f, 0.0f, 0.0f };
			float m_fExponent = 0.0f;
			float m_fCutOff = 180.0f;

			bool operator==( Light const & p_other )const = default;
		};

	public:
		Dx9LightTable();

		//! The slot's light, or null outside 0 to 7.
		Light const * GetLight( int p_iSlot )const;
		//! Writes the slot's light; the generation rises only when a value differs.
		void SetLight( int p_iSlot, Light const & p_light );
		//! Turns the slot's light off, keeping its values.
		void SwitchOff( int p_iSlot );
		void SetAmbient( float const * p_pColour );
		std::array< float, 4 > const & GetAmbient()const { return m_ambient; }
		uint64_t GetGeneration()const { return m_uiGeneration; }
		//! Every light off and back to its defaults, the ambient light black.
		void Reset();

		//! Hands the table to any program offering the light setters (ambient light, then per slot the
		//! colours, position, orientation, attenuation, exponent and cut-off, as float pointers), unless
		//! the program's generation is the table's; an unused slot gets black colours. True when it did.
		template< class P >
		bool ApplyTo( P & p_program, uint64_t & p_uiGeneration )const
		{
			if ( p_uiGeneration == m_uiGeneration )
			{
				return false;
			}
			static float const Black[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
			p_program.SetAmbientLight( m_ambient.data() );
			for ( int l_iSlot = 0; l_iSlot < SlotCount; ++l_iSlot )
			{
				Light const & l_light = m_arrayLights[std::size_t( l_iSlot )];
				p_program.SetLightAmbient( l_iSlot, l_light.m_bOn ? l_light.m_ambient.data() : Black );
				p_program.SetLightDiffuse( l_iSlot, l_light.m_bOn ? l_light.m_diffuse.data() : Black );
				p_program.SetLightSpecular( l_iSlot, l_light.m_bOn ? l_light.m_specular.data() : Black );
				p_program.SetLightPosition( l_iSlot, l_light.m_position.data() );
				p_program.SetLightOrientation( l_iSlot, l_light.m_orientation.data() );
				p_program.SetLightAttenuation( l_iSlot, l_light.m_attenuation.data() );
				p_program.SetLightExponent( l_iSlot, l_light.m_fExponent );
				p_program.SetLightCutOff( l_iSlot, l_light.m_fCutOff );
			}
			p_uiGeneration = m_uiGeneration;
			return true;
		}

	private:
		std::array< Light, SlotCount > m_arrayLights;
		std::array< float, 4 > m_ambient;
		uint64_t m_uiGeneration;
	};
}
