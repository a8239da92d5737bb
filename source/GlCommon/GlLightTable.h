#pragma once

#include "trivetutils/Colour.h"
#include "trivetutils/Point.h"
#include "trivetutils/SquareMatrix.h"

#include <array>
#include <cstdint>

namespace Trivet3D
{
	//! The lights of the frame being drawn, by slot (the render system's light index 0 to 7), and the
	//! ambient light: every program pulls them when it is bound, so that every program drawn in a frame
	//! gets the same lights.
	/*!
	Positions and directions are also kept in eye space (by the model-view matrix current when the light
	applied them), which is where the built-in default program lights, as fixed-function OpenGL does.
	Each change raises the generation, so that a program uploads only when something changed.
	*/
	class GlLightTable
	{
	public:
		static constexpr int SlotCount = 8;

		struct Light
		{
			bool m_bOn = false;
			Trivet::Math::Colour m_clAmbient{ 0.0f, 0.0f, 0.0f, 0.0f };
			Trivet::Math::Colour m_clDiffuse{ 0.0f, 0.0f, 0.0f, 0.0f };
			Trivet::Math::Colour m_clSpecular{ 0.0f, 0.0f, 0.0f, 0.0f };
			Trivet::Math::Point< float, 4 > m_ptPosition{ 0.0f, 0.0f, 0.0f, 0.0f };
			Trivet::Math::Point< float, 4 > m_ptEyePosition{ 0.0f, 0.0f, 0.0f, 0.0f };
			Trivet::Math::SquareMatrix< float, 4 > m_mtxOrientation;
			Trivet::Math::SquareMatrix< float, 4 > m_mtxEyeOrientation;
			Trivet::Math::Point< float, 3 > m_ptAttenuation{ 1.0f, 0.0f, 0.0f };
			float m_fExponent = 0.0f;
			float m_fCutOff = 180.0f;
		};

	public:
		GlLightTable();

		//! The slot's light, or null outside 0 to 7.
		Light * GetLight( int p_iSlot );
		Light const * GetLight( int p_iSlot )const;
		//! Marks a change of any light or of the ambient light.
		void Touch() { ++m_uiGeneration; }
		uint64_t GetGeneration()const { return m_uiGeneration; }
		void SetAmbient( Trivet::Math::Colour const & p_clColour );
		Trivet::Math::Colour const & GetAmbient()const { return m_clAmbient; }
		//! Every light off, ambient black (a new render system, or a test).
		void Reset();

	private:
		std::array< Light, SlotCount > m_arrayLights;
		Trivet::Math::Colour m_clAmbient;
		uint64_t m_uiGeneration;
	};
}
