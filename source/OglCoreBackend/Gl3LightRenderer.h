#pragma once

#include "GlCommon/GlLightRenderer.h"

namespace Trivet3D
{
	class Gl3LightTable;

	//! A light of the OpenGL 3 back-end: its values go into the render system's light table, in the slot
	//! of the light index it holds for the frame, from which every program drawn takes them.
	/*!
	The changed mark is set when any value changed since the light was last written, and cleared once
	written. A light that keeps its slot and its values is not rewritten.
	*/
	class Gl3LightRenderer : public GlLightRenderer
	{
	public:
		explicit Gl3LightRenderer( SceneManager * p_pSceneManager );
		~Gl3LightRenderer()override;

		//! Marks the light changed and forgets the previous slot (a new program takes every light).
		void Initialise()override;

		int GetGLIndex()const { return m_iSlot; }
		void SetGLIndex( int p_iSlot ) { m_iSlot = p_iSlot; }
		int GetGLPreviousIndex()const { return m_iPreviousSlot; }
		void SetGLPreviousIndex( int p_iSlot ) { m_iPreviousSlot = p_iSlot; }
		bool IsChanged()const { return m_bChanged; }

	private:
		void _installCallbacks();
		void _enable3();
		void _disable3();
		void _applyAmbient3( Trivet::Math::Colour const & p_colour );
		void _applyDiffuse3( Trivet::Math::Colour const & p_colour );
		void _applySpecular3( Trivet::Math::Colour const & p_colour );
		void _applyPosition3( Trivet::Math::Point< float, 4 > const & p_position );
		void _applyOrientation3( Trivet::Math::SquareMatrix< float, 4 > const & p_matrix );
		void _applyConstantAtt3( float p_fValue );
		void _applyLinearAtt3( float p_fValue );
		void _applyQuadraticAtt3( float p_fValue );
		void _applyExponent3( float p_fValue );
		void _applyCutOff3( float p_fValue );
		//! Marks a change, and writes at once when the light holds a slot (values applied after the enable).
		void _changed( bool p_bChanged );
		void _write();
		Gl3LightTable * _table()const;

	private:
		Trivet::Math::Colour m_clAmbient;
		Trivet::Math::Colour m_clDiffuse;
		Trivet::Math::Colour m_clSpecular;
		Trivet::Math::Point< float, 4 > m_ptPosition;
		Trivet::Math::Point< float, 3 > m_ptAttenuation;
		Trivet::Math::SquareMatrix< float, 4 > m_mtxOrientation;
		float m_fExponent;
		float m_fCutOff;
		bool m_bChanged;
		int m_iSlot;
		int m_iPreviousSlot;
		//! The model-view matrix at the position's apply: where the light sits in eye space.
		Trivet::Math::SquareMatrix< float, 4 > m_mtxView;
	};
}
