#pragma once

#include "GlCommon/GlLightRenderer.h"

namespace Trivet3D
{
	class GlLightTable;

	//! A light whose values go into the render system's light table, in the slot of the light index it
	//! holds for the frame, from which every GLSL program drawn takes them; both OpenGL back-ends derive
	//! their light renderers from it and say where their render system keeps the table.
	/*!
	The changed mark is set when any value changed since the light was last written, and cleared once
	written. A light that keeps its slot and its values is not rewritten.
	*/
	class GlTableLightRenderer : public GlLightRenderer
	{
	public:
		explicit GlTableLightRenderer( SceneManager * p_pSceneManager );
		~GlTableLightRenderer()override;

		//! Marks the light changed and forgets the previous slot (a new program takes every light).
		void Initialise()override;

		int GetGLIndex()const { return m_iSlot; }
		void SetGLIndex( int p_iSlot ) { m_iSlot = p_iSlot; }
		int GetGLPreviousIndex()const { return m_iPreviousSlot; }
		void SetGLPreviousIndex( int p_iSlot ) { m_iPreviousSlot = p_iSlot; }
		bool IsChanged()const { return m_bChanged; }

	protected:
		//! Installs the table callbacks for all twelve operations.
		void _installTableCallbacks();
		void _enableTable();
		void _disableTable();
		void _applyAmbientTable( Trivet::Math::Colour const & p_colour );
		void _applyDiffuseTable( Trivet::Math::Colour const & p_colour );
		void _applySpecularTable( Trivet::Math::Colour const & p_colour );
		void _applyPositionTable( Trivet::Math::Point< float, 4 > const & p_position );
		void _applyOrientationTable( Trivet::Math::SquareMatrix< float, 4 > const & p_matrix );
		void _applyConstantAttTable( float p_fValue );
		void _applyLinearAttTable( float p_fValue );
		void _applyQuadraticAttTable( float p_fValue );
		void _applyExponentTable( float p_fValue );
		void _applyCutOffTable( float p_fValue );
		//! Marks a change, and writes at once when the light holds a slot (values applied after the enable).
		void _changed( bool p_bChanged );
		void _write();
		//! The render system's light table, null when there is none.
		virtual GlLightTable * _table()const = 0;

	protected:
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
